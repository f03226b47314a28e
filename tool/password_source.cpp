#include "password_source.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "terminal_prompt.h"
#include "tool_messages.h"

namespace {

char* AfterPrefix(char* text, const char* prefix)
{
    const std::size_t length = std::strlen(prefix);
    return std::strncmp(text, prefix, length) == 0 ? text + length : nullptr;
}

bool ParseDescriptor(const char* digits, int& descriptor)
{
    if (*digits < '0' || *digits > '9') return false;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(digits, &end, 10);
    if (*end != 0 || errno != 0 || value > INT_MAX) return false;
    descriptor = int(value);
    return true;
}

// Reads byte by byte so that nothing past the line is taken from a shared
// descriptor.
bool ReadFirstLine(int descriptor, const char* name, SecretBuffer& password)
{
    for (;;) {
        char byte = 0;
        const ssize_t count = read(descriptor, &byte, 1);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            ReportSystemFailure(name);
            return false;
        }
        if (count == 0 || byte == '\n') return true;
        password.Append(&byte, 1);
    }
}

bool ReadFirstLineOfFile(const char* path, SecretBuffer& password)
{
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        ReportSystemFailure(path);
        return false;
    }
    const bool read = ReadFirstLine(file, path, password);
    close(file);
    return read;
}

bool AskTerminal(bool confirm, SecretBuffer& password)
{
    if (!AskWithoutEcho(confirm ? "Enter password: " : "Password: ", password)) return false;
    if (!confirm) return true;
    SecretBuffer again;
    if (!AskWithoutEcho("Verify password: ", again)) return false;
    if (again.Size() == password.Size() && std::memcmp(again.Text(), password.Text(), again.Size()) == 0)
        return true;
    ReportFailure("the passwords do not match");
    return false;
}

bool Read(const PasswordSource& source, bool confirm, SecretBuffer& password)
{
    switch (source.kind) {
    case PasswordSource::Kind::kTerminal:
        return AskTerminal(confirm, password);
    case PasswordSource::Kind::kArgument: {
        const std::size_t length = std::strlen(source.detail);
        password.Append(source.detail, length);
        WipeBytes(source.detail, length);
        return true;
    }
    case PasswordSource::Kind::kEnvironment: {
        const char* value = std::getenv(source.detail);
        if (value == nullptr) {
            ReportFailure("environment variable %s is not set", source.detail);
            return false;
        }
        password.Append(value, std::strlen(value));
        return true;
    }
    case PasswordSource::Kind::kFile:
        return ReadFirstLineOfFile(source.detail, password);
    case PasswordSource::Kind::kDescriptor:
        return ReadFirstLine(
            source.descriptor, ("fd:" + std::to_string(source.descriptor)).c_str(), password);
    case PasswordSource::Kind::kStandardInput:
        return ReadFirstLine(STDIN_FILENO, "standard input", password);
    }
    return false;
}

} // namespace

bool ParsePasswordSource(char* argument, PasswordSource& source)
{
    using Kind = PasswordSource::Kind;
    if (std::strcmp(argument, "stdin") == 0) {
        source.kind = Kind::kStandardInput;
        return true;
    }
    if (char* password = AfterPrefix(argument, "pass:")) {
        source = {Kind::kArgument, password, -1};
        return true;
    }
    if (char* variable = AfterPrefix(argument, "env:")) {
        source = {Kind::kEnvironment, variable, -1};
        return *variable != 0;
    }
    if (char* path = AfterPrefix(argument, "file:")) {
        source = {Kind::kFile, path, -1};
        return *path != 0;
    }
    if (char* number = AfterPrefix(argument, "fd:")) {
        source = {Kind::kDescriptor, number, -1};
        return ParseDescriptor(number, source.descriptor);
    }
    return false;
}

bool ObtainPassword(const PasswordSource& source, bool encrypting, bool allowEmpty, SecretBuffer& password)
{
    if (!Read(source, encrypting, password)) return false;
    if (password.HoldsZeroByte()) {
        ReportFailure("the password holds a zero byte, which ends a password early");
        return false;
    }
    if (!encrypting || allowEmpty || password.Size() > 0) return true;
    ReportFailure("the password is empty (--allow-empty-password encrypts with it anyway)");
    return false;
}
