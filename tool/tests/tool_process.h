// The real corvanel binary run as a child process, as a script or a person
// at a terminal runs it.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct ToolRequest {
    std::vector<std::string> arguments; // after the program name
    std::string standardInput = {}; // all of it, then end of file
    std::string folder = {}; // working folder; empty: the test's own
    std::vector<std::pair<std::string, std::string>> environment = {}; // added variables
    std::string descriptor3 = {}; // non-empty: readable on file descriptor 3
    std::string standardOutputFile = {}; // non-empty: stdout goes to this file (e.g. /dev/full)
    std::string program = {}; // another program than the tool, found on PATH
};

struct ToolResult {
    int status = -1; // exit status, or -1 when the tool did not exit normally
    std::string standardOutput;
    std::string standardError;
};

// Without a controlling terminal (a new session), so a prompt is impossible.
ToolResult RunTool(const ToolRequest& request);

struct TerminalResult {
    int status = -1;
    std::string screen; // everything the terminal showed
    bool echoWasOffAtEveryPrompt = true; // when each prompt showed
};

// A question the tool should ask on the terminal and the line typed back.
struct TerminalAnswer {
    std::string prompt;
    std::string typed;
};

// On a new pseudo-terminal as controlling terminal and all three standard
// streams. Each answer is typed, with a newline, as soon as the screen shows
// its prompt after the previous answer's: never before the question it answers.
TerminalResult RunToolOnTerminal(const std::vector<std::string>& arguments,
    const std::vector<TerminalAnswer>& answers, const std::string& folder);

// The same for another program (found on PATH), such as age, which reads
// passphrases from its terminal only.
TerminalResult RunProgramOnTerminal(const std::string& program, const std::vector<std::string>& arguments,
    const std::vector<TerminalAnswer>& answers, const std::string& folder);
