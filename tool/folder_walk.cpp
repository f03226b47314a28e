#include "folder_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "tool_messages.h"

namespace {

std::string Joined(const std::string& folder, const std::string& name)
{
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The operand's last name, or nothing for one that names no folder of its
// own ("/", ".", ".."): its entries then stand directly under --output-dir.
std::string LastName(std::string operand)
{
    while (operand.size() > 1 && operand.back() == '/') operand.pop_back();
    const std::size_t slash = operand.rfind('/');
    const std::string last = slash == std::string::npos ? operand : operand.substr(slash + 1);
    return last == "." || last == ".." || last == "/" || last.empty() ? "" : last;
}

// The names in the folder open on descriptor, sorted; the descriptor is
// taken over. False, with errno, when it cannot be read.
bool NamesIn(int descriptor, std::vector<std::string>& names)
{
    DIR* folder = fdopendir(descriptor);
    if (folder == nullptr) {
        const int error = errno;
        close(descriptor);
        errno = error;
        return false;
    }
    errno = 0;
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    const int error = errno;
    closedir(folder);
    errno = error;
    std::sort(names.begin(), names.end());
    return error == 0;
}

void Skip(const std::string& path, const char* why, BatchTally& tally)
{
    std::fprintf(stderr, "corvanel: %s: %s, skipped\n", path.c_str(), why);
    ++tally.skipped;
}

void Fail(const std::string& path, BatchTally& tally)
{
    ReportSystemFailure(path.c_str());
    ++tally.failed;
}

// The folder open on descriptor, named path, whose entries go under
// relative; its folders are opened below it without following a link.
void Walk(int descriptor, const std::string& path, const std::string& relative,
    std::vector<BatchInput>& inputs, BatchTally& tally)
{
    std::vector<std::string> names;
    const int reading = dup(descriptor);
    if (reading < 0 || !NamesIn(reading, names)) {
        Fail(path, tally);
        return;
    }
    for (const std::string& name : names) {
        const std::string entryPath = Joined(path, name);
        struct stat entry { };
        if (fstatat(descriptor, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
            Fail(entryPath, tally);
            continue;
        }
        if (S_ISLNK(entry.st_mode)) {
            Skip(entryPath, "symbolic link", tally);
        } else if (S_ISREG(entry.st_mode)) {
            inputs.push_back({entryPath, Joined(relative, name), true});
        } else if (!S_ISDIR(entry.st_mode)) {
            Skip(entryPath, "not a regular file", tally);
        } else {
            const int below
                = openat(descriptor, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (below < 0) {
                Fail(entryPath, tally);
                continue;
            }
            Walk(below, entryPath, Joined(relative, name), inputs, tally);
            close(below);
        }
    }
}

} // namespace

void ListBatchInputs(const std::vector<const char*>& operands, bool recursive,
    std::vector<BatchInput>& inputs, BatchTally& tally)
{
    for (const char* operand : operands) {
        struct stat named { };
        if (!recursive || stat(operand, &named) != 0 || !S_ISDIR(named.st_mode)) {
            // Opened, and any failure told, as the one INPUT of a run would be.
            inputs.push_back({operand, LastName(operand), false});
            continue;
        }
        const int folder = open(operand, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0) {
            Fail(operand, tally);
            continue;
        }
        Walk(folder, operand, LastName(operand), inputs, tally);
        close(folder);
    }
}

void ReportTally(const BatchTally& tally)
{
    std::fprintf(
        stderr, "corvanel: %zu done, %zu failed, %zu skipped\n", tally.done, tally.failed, tally.skipped);
}
