// What the tool asks of the operating system where Linux and Windows differ,
// beyond a batch's folders (open_folder.h) and the terminal
// (terminal_prompt.h): one implementation per platform in platform/.
#pragma once

#include <cstdint>

#include "secret_buffer.h"
#include "working_buffers.h"

// The command line in UTF-8, as the tool holds every name: on Windows made
// again from the wide command line, so that no name passes through the ANSI
// code page. Replaces argv's strings.
void UseUtf8Arguments(int argc, char** argv);

// The standard streams carry bytes unchanged (binary mode on Windows),
// and a write to a pipe whose reader has gone is a failure to look at, not a
// death (SIGPIPE ignored on Linux). On Linux a pipe on standard input or
// output is widened to 1 MiB, so that large reads and writes pass whole.
void PrepareStandardStreams();

// The value of the environment variable name, appended to value in UTF-8,
// as the tool holds every password: on Windows read wide, so that no
// character passes through the ANSI code page. False when it is not set.
bool EnvironmentValue(const char* name, SecretBuffer& value);

// Sends standard error nowhere (--quiet).
void SilenceStandardError();

// name opened to read, not handed on to child processes. -1, with errno, on
// failure.
int OpenToRead(const char* name);

// A descriptor of the tool's own for the file open on descriptor, not handed
// on to child processes. -1, with errno, on failure.
int DuplicateDescriptor(int descriptor);

// Whether descriptor is a terminal: on Windows the console ("CON"); the null
// device ("NUL") is a character device but none.
bool IsTerminal(int descriptor);

// What a file is, and what tells two names of one file from two files.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
    std::uint64_t size = 0;
    bool regular = false;
    bool folder = false;
    bool device = false; // a character device: /dev/null, a terminal; NUL, CON
};

// False, with errno, when the file cannot be looked at.
bool IdentityOf(int descriptor, FileIdentity& identity);
bool IdentityOfName(const char* name, FileIdentity& identity);
bool SameFile(const FileIdentity& one, const FileIdentity& other);

// name as the library's file endpoints take it: the bytes as they are on
// Linux, UTF-16 on Windows. Empty when it is longer than the platform takes.
void EndpointFileName(FileNameChar (&endpointName)[kFileNameCapacity], const char* name);

// errno for the failure that the library's destination code just reported:
// on Windows it may leave only the thread's last error saying why.
void TakeSystemError();

// A file of the tool's own to copy the input into, gone when closed: read
// and write, rewound with lseek. -1, with errno, on failure.
int OpenPrivateCopy();
// Makes the copy unchangeable where the system can (sealing on Linux).
// False, with errno, on failure.
bool SealPrivateCopy(int descriptor);

// The memory the system could give the tool now without swapping, in bytes
// (Linux: MemAvailable); 0 when it cannot tell.
std::uint64_t AvailableMemory();
