// The calls that put a file on the disk, give it a name and take a name away,
// recorded as the tests' build of the tool makes them, so that a test can
// read their order instead of guessing it from timing. The linker sends the
// tool's calls of fsync, linkat, renameat and unlinkat here (--wrap); each
// that succeeds adds a line to the file CORVANEL_FILE_SYSTEM_RECORD names:
// "sync <inode>", "name <last name>" for a link or rename, "unlink <name>".
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

extern "C" {
int __real_fsync(int descriptor);
int __real_linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags);
int __real_renameat(int fromFolder, const char* from, int toFolder, const char* to);
int __real_unlinkat(int folder, const char* name, int flags);
}

namespace {

std::string LastName(const char* path)
{
    const std::string name = path;
    return name.substr(name.rfind('/') + 1);
}

void Record(const std::string& line)
{
    const char* record = std::getenv("CORVANEL_FILE_SYSTEM_RECORD");
    if (record == nullptr) return;
    const int file = open(record, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    const std::string text = line + "\n";
    if (file < 0 || write(file, text.data(), text.size()) != ssize_t(text.size())) std::abort();
    close(file);
}

} // namespace

extern "C" {

int __wrap_fsync(int descriptor)
{
    const int result = __real_fsync(descriptor);
    struct stat status { };
    if (result == 0 && fstat(descriptor, &status) == 0) Record("sync " + std::to_string(status.st_ino));
    return result;
}

int __wrap_linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags)
{
    const int result = __real_linkat(fromFolder, from, toFolder, to, flags);
    if (result == 0) Record("name " + LastName(to));
    return result;
}

int __wrap_renameat(int fromFolder, const char* from, int toFolder, const char* to)
{
    const int result = __real_renameat(fromFolder, from, toFolder, to);
    if (result == 0) Record("name " + LastName(to));
    return result;
}

int __wrap_unlinkat(int folder, const char* name, int flags)
{
    const int result = __real_unlinkat(folder, name, flags);
    if (result == 0) Record("unlink " + LastName(name));
    return result;
}
}
