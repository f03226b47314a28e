#include "safe_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tool_messages.h"

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The temporary file that a signal must not leave behind. A fixed array,
// since a handler may not allocate.
char pendingTemporary[4096];

void RemoveTemporaryOnSignal(int signal)
{
    if (pendingTemporary[0] != 0) unlink(pendingTemporary);
    std::signal(signal, SIG_DFL);
    raise(signal);
}

void GuardTemporary(const std::string& name)
{
    if (name.size() >= sizeof pendingTemporary) return;
    std::memcpy(pendingTemporary, name.c_str(), name.size() + 1);
    for (const int signal : kEndingSignals) std::signal(signal, RemoveTemporaryOnSignal);
}

void ReleaseGuard()
{
    for (const int signal : kEndingSignals) std::signal(signal, SIG_DFL);
    pendingTemporary[0] = 0;
}

// Same folder as OUTPUT, so that the rename stays within one file system;
// a short name, since the library refuses names of more than 255 bytes.
std::string TemporaryPattern(const std::string& outputName)
{
    const std::size_t slash = outputName.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : outputName.substr(0, slash + 1);
    return folder + ".corvanel-XXXXXX";
}

// A new file gets the mode a plain creation would give it; a replaced one
// keeps its own.
unsigned NewFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666u & ~unsigned(mask);
}

bool SameFile(const struct stat& one, const struct stat& other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

} // namespace

SafeOutput::~SafeOutput()
{
    if (temporaryName_.empty()) return;
    unlink(temporaryName_.c_str());
    ReleaseGuard();
}

bool SafeOutput::Begin(const char* outputName, bool replace, const char* inputName)
{
    struct stat output { };
    const bool exists = stat(outputName, &output) == 0;
    struct stat input { };
    if (exists && inputName != nullptr && stat(inputName, &input) == 0 && SameFile(input, output)) {
        ReportFailure("%s and %s are the same file", inputName, outputName);
        return false;
    }
    if (exists && !replace) {
        ReportFailure("%s exists (use --force to replace it)", outputName);
        return false;
    }
    if (exists && S_ISDIR(output.st_mode)) {
        ReportFailure("%s is a directory", outputName);
        return false;
    }
    outputName_ = outputName;
    replace_ = replace;
    finalMode_ = exists ? unsigned(output.st_mode & 07777) : NewFileMode();
    std::string pattern = TemporaryPattern(outputName_);
    const int file = mkstemp(&pattern[0]);
    if (file < 0) {
        ReportSystemFailure(outputName);
        return false;
    }
    close(file);
    temporaryName_ = pattern;
    GuardTemporary(temporaryName_);
    return true;
}

bool SafeOutput::Commit()
{
    if (chmod(temporaryName_.c_str(), finalMode_) != 0) {
        ReportSystemFailure(temporaryName_.c_str());
        return false;
    }
    int moved = replace_
        ? std::rename(temporaryName_.c_str(), outputName_.c_str())
        : renameat2(AT_FDCWD, temporaryName_.c_str(), AT_FDCWD, outputName_.c_str(), RENAME_NOREPLACE);
    // File systems without the no-replace rename: the check in Begin stands.
    if (moved != 0 && !replace_ && (errno == EINVAL || errno == ENOSYS))
        moved = std::rename(temporaryName_.c_str(), outputName_.c_str());
    if (moved != 0) {
        if (errno == EEXIST)
            ReportFailure("%s exists (use --force to replace it)", outputName_.c_str());
        else
            ReportSystemFailure(outputName_.c_str());
        return false;
    }
    temporaryName_.clear();
    ReleaseGuard();
    return true;
}
