#include "password_source.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "descriptors.h"
#include "host_system.h"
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

// The library takes a password's first 255 bytes. A line is read to far
// more than that, so that a longer password is told apart from a source that
// has no lines at all (file:/dev/zero), which fails at the bound.
constexpr std::size_t kPasswordBytesUsed = 255;
constexpr std::size_t kLongestPasswordLine = 4096;

// Reads the first line, without its line end (LF or CRLF), or everything up to
// the end of a source without one. A shared descriptor is read byte by byte,
// so that nothing past the line is taken from it.
bool ReadFirstLine(int descriptor, const char* name, bool shared, SecretBuffer& password)
{
    char line[kLongestPasswordLine + 1];
    std::size_t held = 0;
    const char* end = nullptr;
    while (end == nullptr) {
        if (held == sizeof line) {
            WipeSecret(line, sizeof line);
            ReportFailure("%s: no line end within the first %zu bytes", name, kLongestPasswordLine);
            return false;
        }
        const std::ptrdiff_t count = ReadDescriptor(descriptor, line + held, shared ? 1 : sizeof line - held);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            WipeSecret(line, held);
            ReportSystemFailure(name);
            return false;
        }
        if (count == 0) break;
        end = static_cast<const char*>(std::memchr(line + held, '\n', std::size_t(count)));
        held += std::size_t(count);
    }
    std::size_t length = end != nullptr ? std::size_t(end - line) : held;
    if (end != nullptr && length > 0 && line[length - 1] == '\r') --length;
    password.Append(line, length);
    WipeSecret(line, held);
    return true;
}

bool ReadFirstLineOfFile(const char* path, SecretBuffer& password)
{
    const int file = OpenToRead(path);
    if (file < 0) {
        ReportFailure("password file %s: %s", path, PlainWords(errno).c_str());
        return false;
    }
    const bool read = ReadFirstLine(file, path, false, password);
    CloseDescriptor(file);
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
        WipeSecret(source.detail, length);
        return true;
    }
    case PasswordSource::Kind::kEnvironment: {
        if (EnvironmentValue(source.detail, password)) return true;
        ReportFailure("environment variable %s is not set", source.detail);
        return false;
    }
    case PasswordSource::Kind::kFile:
        return ReadFirstLineOfFile(source.detail, password);
    case PasswordSource::Kind::kDescriptor:
        return ReadFirstLine(
            source.descriptor, ("fd:" + std::to_string(source.descriptor)).c_str(), true, password);
    case PasswordSource::Kind::kStandardInput:
        return ReadFirstLine(kStandardInput, "standard input", true, password);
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
        source.kind = Kind::kArgument;
        source.detail = password;
        return true;
    }
    if (char* variable = AfterPrefix(argument, "env:")) {
        source.kind = Kind::kEnvironment;
        source.detail = variable;
        return *variable != 0;
    }
    if (char* path = AfterPrefix(argument, "file:")) {
        source.kind = Kind::kFile;
        source.detail = path;
        return *path != 0;
    }
    if (char* number = AfterPrefix(argument, "fd:")) {
        source.kind = Kind::kDescriptor;
        source.detail = number;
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

bool TakesPasswordLength(const SecretBuffer& password, bool encrypting, bool allowLong)
{
    if (password.Size() <= kPasswordBytesUsed) return true;
    if (encrypting && !allowLong) {
        ReportFailure("the password is longer than %zu bytes, and only its first %zu would count "
                      "(--allow-long-password encrypts with them anyway)",
            kPasswordBytesUsed, kPasswordBytesUsed);
        return false;
    }
    if (!encrypting)
        ReportFailure("warning: the password is longer than %zu bytes; only its first %zu count",
            kPasswordBytesUsed, kPasswordBytesUsed);
    return true;
}
