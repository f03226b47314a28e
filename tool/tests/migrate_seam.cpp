// migrate's hooks in the tests' build of the tool. The environment says what
// happens at each: CORVANEL_PROOF_FAULT damages the age file between its
// writing and its read-back ("changed-byte", "shortened") or the digest to
// find ("wrong-digest"); CORVANEL_AFTER_PROOF and CORVANEL_BEFORE_REMOVAL are
// shell commands run there, with the old file's name as $1, as another
// program would change the file at that moment.
#include "migrate_seam.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "migration_files.h"

namespace {

void RunHook(const char* variable, const std::string& oldFile)
{
    const char* command = std::getenv(variable);
    if (command == nullptr) return;
    const pid_t child = fork();
    if (child == 0) {
        execl("/bin/sh", "sh", "-c", command, "sh", oldFile.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (child > 0) waitpid(child, &status, 0);
}

void ChangeByte(int written, off_t at)
{
    const int reading = OpenToReadBack(written);
    unsigned char byte = 0;
    if (reading < 0 || pread(reading, &byte, 1, at) != 1) std::abort();
    CloseReadBack(reading);
    byte ^= 0x01;
    if (pwrite(written, &byte, 1, at) != 1) std::abort();
}

} // namespace

void AfterAgeFileWritten(int written, std::uint8_t* expectedDigest, std::size_t digestSize)
{
    const char* fault = std::getenv("CORVANEL_PROOF_FAULT");
    if (fault == nullptr) return;
    struct stat status { };
    if (fstat(written, &status) != 0) std::abort();
    if (std::strcmp(fault, "changed-byte") == 0) {
        // In the payload, past the header's 150-odd bytes.
        ChangeByte(written, status.st_size - 20);
    } else if (std::strcmp(fault, "shortened") == 0) {
        if (ftruncate(written, status.st_size - 1) != 0) std::abort();
    } else if (std::strcmp(fault, "wrong-digest") == 0) {
        expectedDigest[digestSize / 2] ^= 0x01;
    } else {
        std::abort();
    }
}

void AfterProof(const std::string& oldFile)
{
    RunHook("CORVANEL_AFTER_PROOF", oldFile);
}

void BeforeOldFileRemoval(const std::string& oldFile)
{
    RunHook("CORVANEL_BEFORE_REMOVAL", oldFile);
}
