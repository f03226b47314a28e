// While the library has a file open, other programs may still read and write
// it, but not delete or rename it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "platform.h"
#include "test_support.h"

namespace {

struct OpenMode {
    const char* what;
    std::FILE* (*open)(const wchar_t* name);
};

TEST(FileSharing, LetsOthersReadAndWriteButNotDeleteOrRename)
{
    const OpenMode modes[] = {{"reading", OpenStreamForReading}, {"writing", OpenStreamForWriting}};
    for (const OpenMode& mode : modes) {
        TempFolder folder;
        const std::wstring name = FileSystemPath(folder.Path("shared")).wstring();
        const std::wstring renamed = FileSystemPath(folder.Path("renamed")).wstring();
        WriteFile(folder.Path("shared"), "contents");

        std::FILE* stream = mode.open(name.c_str());
        ASSERT_NE(stream, nullptr) << mode.what;
        const HANDLE other = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE,
            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(other, INVALID_HANDLE_VALUE) << mode.what;
        if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
        EXPECT_FALSE(DeleteFileW(name.c_str())) << mode.what;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION)) << mode.what;
        EXPECT_FALSE(MoveFileW(name.c_str(), renamed.c_str())) << mode.what;
        std::fclose(stream);

        EXPECT_TRUE(DeleteFileW(name.c_str())) << mode.what << ": not released at the close";
    }
}

} // namespace
