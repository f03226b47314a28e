// The tool's own failure messages: one line on standard error, beginning
// with the program's name, its control characters escaped (a file name's
// newline or escape sequence shows as \n or \033).
#pragma once

#include <string>
#include <vector>

// printf-style message, checked under the format archetype the build names
// for this runtime's printf.
void ReportFailure(const char* format, ...) __attribute__((format(CORVANEL_PRINTF_FORMAT, 1, 2)));

// "corvanel: <message>".
void WriteMessageLine(const std::string& message);

// A line of a subcommand's result on standard output (check's), line feed
// added; WriteResult printf-style.
void WriteResultLine(const std::string& line);
void WriteResult(const char* format, ...) __attribute__((format(CORVANEL_PRINTF_FORMAT, 1, 2)));

// The lines one file of a parallel batch writes, held while it is worked on
// so that each file's lines come out whole and in the batch's order.
struct HeldLines {
    struct Line {
        bool result; // standard output, not standard error
        std::string text;
    };
    std::vector<Line> lines;
};

// While lines is set (for this thread only), the two writers above append to
// it instead of writing; null writes again.
void HoldLinesOfThisThread(HeldLines* lines);
// Whether this thread's lines are held: it is one of several at work, and
// draws nothing on the terminal.
bool LinesAreHeld();

// Writes held's lines where each belongs.
void WriteHeldLines(const HeldLines& held);

// "corvanel: <what>: <the system's reason for errno>".
void ReportSystemFailure(const char* what);

// "corvanel: <input>: <done> into <output>", for each file of a batch.
void ReportFileDone(const char* input, const char* done, const char* output);

// The system's reason for error in the words people use: "no such file",
// "is a directory", "permission denied", "disk full".
std::string PlainWords(int error);

// "corvanel: <subject>: <words>", then the library's own message in
// brackets, where it gives the reason (none when libraryMessage is empty).
void ReportAbout(const std::string& subject, const std::string& words, const std::string& libraryMessage);

// Whether ReportNotOpened adds the library's own message (-v): after a
// decryption it names only the provider's call, its error code and a count
// of bytes, which tell a person nothing.
void ShowLibraryMessages(bool show);

// A decryption that failed: "corvanel: <subject>: <words>", the library's
// message in brackets only where ShowLibraryMessages asked for it.
void ReportNotOpened(const std::string& subject, const std::string& words, const std::string& libraryMessage);
