// How a destination file takes the call's output on Windows: the platform's
// replace call keeps the old file's attributes, a file that may not be
// written is refused as before, and a device is written directly.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvanel_encrypt.h"
#include "test_support.h"

namespace {

constexpr const char* kPassword = "destination";

class DestinationFile : public ::testing::Test {
protected:
    void SetUp() override { WriteFile(Path("plain"), RandomBytes(3000, 61)); }

    std::string Path(const std::string& name) const { return folder_.Path(name); }
    std::wstring WidePath(const std::string& name) const { return FileSystemPath(Path(name)).wstring(); }

    std::int32_t Encrypt(std::string destination)
    {
        return cEncryptFile(Path("plain").c_str(), destination.data(), kPassword, 0, 0);
    }

    TempFolder folder_;
};

TEST_F(DestinationFile, ReplacementKeepsTheOldFilesAttributes)
{
    ASSERT_EQ(Encrypt(Path("expected")), 0) << LastMessage();
    WriteFile(Path("destination"), "old");
    ASSERT_TRUE(SetFileAttributesW(WidePath("destination").c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_EQ(Encrypt(Path("destination")), 0) << LastMessage();
    EXPECT_TRUE(ReadFile(Path("destination")) == ReadFile(Path("expected")));
    EXPECT_NE(GetFileAttributesW(WidePath("destination").c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(NamesIn(folder_.path()), (std::vector<std::string> {"destination", "expected", "plain"}));
}

TEST_F(DestinationFile, ReadOnlyFileIsRefusedAndKept)
{
    WriteFile(Path("read only"), "old");
    ASSERT_TRUE(SetFileAttributesW(WidePath("read only").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(Encrypt(Path("read only")), 1);
    EXPECT_EQ(LastMessage(), "Error Opening the Destination File!");
    SetFileAttributesW(WidePath("read only").c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadFile(Path("read only")), "old");
    EXPECT_EQ(NamesIn(folder_.path()), (std::vector<std::string> {"plain", "read only"}));
}

TEST_F(DestinationFile, DeviceIsWrittenDirectly)
{
    // A temporary for "NUL" would be made in the current folder.
    wchar_t current[MAX_PATH];
    ASSERT_NE(GetCurrentDirectoryW(MAX_PATH, current), 0u);
    ASSERT_TRUE(SetCurrentDirectoryW(FileSystemPath(folder_.path()).wstring().c_str()));
    EXPECT_EQ(Encrypt("NUL"), 0) << LastMessage();
    SetCurrentDirectoryW(current);
    EXPECT_EQ(NamesIn(folder_.path()), (std::vector<std::string> {"plain"}));
}

} // namespace
