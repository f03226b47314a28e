#include "host_system.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void Describe(const struct stat& status, FileIdentity& identity)
{
    identity.volume = std::uint64_t(status.st_dev);
    identity.file = std::uint64_t(status.st_ino);
    identity.regular = S_ISREG(status.st_mode);
    identity.folder = S_ISDIR(status.st_mode);
    identity.device = S_ISCHR(status.st_mode);
    identity.size = identity.regular ? std::uint64_t(status.st_size) : 0;
}

// A pipe holds 64 KiB unless asked for more, and every 64 KiB through it
// then costs the tool and the program at its other end a wake-up each. 1
// MiB is the most an unprivileged process may ask by default; a pipe already
// wider stays so, and where the system refuses, as it was.
void WidenIfPipe(int descriptor)
{
    constexpr int kPipeBytes = 1 << 20;
    struct stat status;
    if (fstat(descriptor, &status) != 0 || !S_ISFIFO(status.st_mode)) return;
    if (fcntl(descriptor, F_GETPIPE_SZ) < kPipeBytes) fcntl(descriptor, F_SETPIPE_SZ, kPipeBytes);
}

} // namespace

void UseUtf8Arguments(int, char**)
{
}

void PrepareStandardStreams()
{
    std::signal(SIGPIPE, SIG_IGN);
    WidenIfPipe(STDIN_FILENO);
    WidenIfPipe(STDOUT_FILENO);
}

bool EnvironmentValue(const char* name, SecretBuffer& value)
{
    const char* text = std::getenv(name);
    if (text == nullptr) return false;
    value.Append(text, std::strlen(text));
    return true;
}

void SilenceStandardError()
{
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere >= 0) dup2(nowhere, STDERR_FILENO);
}

int OpenToRead(const char* name)
{
    return open(name, O_RDONLY | O_CLOEXEC | O_NOCTTY);
}

int DuplicateDescriptor(int descriptor)
{
    return fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
}

bool IsTerminal(int descriptor)
{
    return isatty(descriptor) != 0;
}

bool IdentityOf(int descriptor, FileIdentity& identity)
{
    struct stat status { };
    if (fstat(descriptor, &status) != 0) return false;
    Describe(status, identity);
    return true;
}

bool IdentityOfName(const char* name, FileIdentity& identity)
{
    struct stat status { };
    if (stat(name, &status) != 0) return false;
    Describe(status, identity);
    return true;
}

bool SameFile(const FileIdentity& one, const FileIdentity& other)
{
    return one.volume == other.volume && one.file == other.file;
}

void EndpointFileName(FileNameChar (&endpointName)[kFileNameCapacity], const char* name)
{
    TakeFileName(endpointName, name);
}

void TakeSystemError()
{
}

int OpenPrivateCopy()
{
    return memfd_create("corvanel-input", MFD_CLOEXEC | MFD_ALLOW_SEALING);
}

bool SealPrivateCopy(int descriptor)
{
    return fcntl(descriptor, F_ADD_SEALS, F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_WRITE | F_SEAL_SEAL) == 0;
}

std::uint64_t AvailableMemory()
{
    std::FILE* meminfo = std::fopen("/proc/meminfo", "re");
    if (meminfo == nullptr) return 0;
    unsigned long long kibibytes = 0;
    char line[256];
    while (std::fgets(line, sizeof line, meminfo) != nullptr)
        if (std::sscanf(line, "MemAvailable: %llu kB", &kibibytes) == 1) break;
    std::fclose(meminfo);
    return std::uint64_t(kibibytes) * 1024;
}
