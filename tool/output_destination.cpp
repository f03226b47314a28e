#include "output_destination.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "tool_messages.h"

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// As many links as the kernel follows in one name.
constexpr int kMostLinks = 40;

// The named temporary that a signal must not leave behind. A fixed array,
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

std::string FolderOf(const std::string& name)
{
    const std::size_t slash = name.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : name.substr(0, slash);
}

// The name that symbolic links lead to, whether or not it exists yet.
bool FollowLinks(std::string& name)
{
    for (int hop = 0; hop < kMostLinks; ++hop) {
        struct stat info { };
        if (lstat(name.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
        std::string target(std::size_t(info.st_size) + 256, '\0');
        const ssize_t length = readlink(name.c_str(), &target[0], target.size());
        if (length < 0) return false;
        target.resize(std::size_t(length));
        name = target[0] == '/' ? target : FolderOf(name) + "/" + target;
    }
    errno = ELOOP;
    return false;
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

std::string RandomTemporaryName(const std::string& folder)
{
    static std::mt19937_64 generator {std::random_device {}()};
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "/.corvanel-%016llx", static_cast<unsigned long long>(generator()));
    return folder + suffix;
}

std::string DescriptorName(int descriptor)
{
    return "/proc/self/fd/" + std::to_string(descriptor);
}

} // namespace

OutputDestination::~OutputDestination()
{
    if (ownsDescriptor_) close(descriptor_);
    if (temporary_.empty()) return;
    unlink(temporary_.c_str());
    ReleaseGuard();
}

bool OutputDestination::Open(const char* name, bool replace, const struct stat* input)
{
    replace_ = replace;
    if (std::strcmp(name, "-") == 0) {
        subject_ = "standard output";
        descriptor_ = STDOUT_FILENO;
        // Appending to the input while reading it would never end.
        struct stat output { };
        if (input == nullptr || fstat(descriptor_, &output) != 0 || !S_ISREG(output.st_mode)
            || !SameFile(*input, output))
            return true;
        ReportFailure("standard output: is the input itself");
        return false;
    }
    subject_ = name;
    std::string followed = name;
    if (!FollowLinks(followed)) {
        ReportSystemFailure(name);
        return false;
    }
    struct stat output { };
    const bool exists = stat(followed.c_str(), &output) == 0;
    if (exists && input != nullptr && SameFile(*input, output)) {
        ReportFailure("%s: is the input itself", name);
        return false;
    }
    // A character device (/dev/null, a terminal) keeps nothing to lose.
    if (exists && !replace && !S_ISCHR(output.st_mode)) {
        ReportFailure("%s: exists (use --force to replace it)", name);
        return false;
    }
    if (exists && S_ISDIR(output.st_mode)) {
        ReportFailure("%s: is a directory", name);
        return false;
    }
    if (exists && !S_ISREG(output.st_mode)) {
        descriptor_ = open(followed.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (descriptor_ < 0) {
            ReportSystemFailure(name);
            return false;
        }
        ownsDescriptor_ = true;
        return true;
    }
    target_ = followed;
    const unsigned mode = exists ? unsigned(output.st_mode & 07777) : NewFileMode();
    if (!OpenUnnamed(FolderOf(followed), mode) && !OpenNamedTemporary(FolderOf(followed), mode)) return false;
    // A replaced file keeps its owner where the tool may give it (as root);
    // otherwise it is the user's, as any file the user makes.
    const bool otherOwner = output.st_uid != geteuid() || output.st_gid != getegid();
    if (!exists || !otherOwner || fchown(descriptor_, output.st_uid, output.st_gid) == 0 || errno == EPERM)
        return true;
    ReportSystemFailure(name);
    return false;
}

bool OutputDestination::IsTerminal() const
{
    return isatty(descriptor_) != 0;
}

bool OutputDestination::OpenUnnamed(const std::string& folder, unsigned mode)
{
    descriptor_ = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (descriptor_ < 0) return false;
    ownsDescriptor_ = true;
    // The mode given to open is reduced by the umask; a replaced file keeps
    // its own mode whole.
    return fchmod(descriptor_, mode) == 0 || (ReportSystemFailure(subject_.c_str()), false);
}

bool OutputDestination::OpenNamedTemporary(const std::string& folder, unsigned mode)
{
    if (ownsDescriptor_) return false; // an unnamed file was made, then refused its mode
    std::string pattern = folder + "/.corvanel-XXXXXX";
    descriptor_ = mkostemp(&pattern[0], O_CLOEXEC);
    if (descriptor_ < 0) {
        ReportSystemFailure(subject_.c_str());
        return false;
    }
    ownsDescriptor_ = true;
    temporary_ = pattern;
    GuardTemporary(temporary_);
    if (fchmod(descriptor_, mode) == 0) return true;
    ReportSystemFailure(subject_.c_str());
    return false;
}

// Without replace the link is made under OUTPUT's name, which fails if a file
// appeared there meanwhile. With replace it is made under a random name that
// is at once renamed over OUTPUT: the one moment a kill could leave a file
// behind is between those two calls.
bool OutputDestination::LinkUnnamed()
{
    const std::string unnamed = DescriptorName(descriptor_);
    if (!replace_)
        return linkat(AT_FDCWD, unnamed.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0;
    for (;;) {
        const std::string linked = RandomTemporaryName(FolderOf(target_));
        if (linkat(AT_FDCWD, unnamed.c_str(), AT_FDCWD, linked.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        if (std::rename(linked.c_str(), target_.c_str()) == 0) return true;
        const int error = errno;
        unlink(linked.c_str());
        errno = error;
        return false;
    }
}

bool OutputDestination::Commit()
{
    if (target_.empty()) return true;
    bool placed = false;
    if (temporary_.empty()) {
        placed = LinkUnnamed();
    } else {
        placed = replace_
            ? std::rename(temporary_.c_str(), target_.c_str()) == 0
            : renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) == 0;
        // File systems without the no-replace rename: the check in Open stands.
        if (!placed && !replace_ && (errno == EINVAL || errno == ENOSYS))
            placed = std::rename(temporary_.c_str(), target_.c_str()) == 0;
    }
    if (!placed) {
        if (errno == EEXIST)
            ReportFailure("%s: exists (use --force to replace it)", subject_.c_str());
        else
            ReportSystemFailure(subject_.c_str());
        return false;
    }
    temporary_.clear();
    ReleaseGuard();
    return true;
}
