// How a destination file takes the call's output on Windows: the platform's
// replace call keeps the old file's attributes, a file that may not be
// written is refused as before, a device is written directly, and a name
// without a folder or one whose full name passes MAX_PATH is replaced as any
// other.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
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

    // Fails after the first chunks have gone into the destination.
    std::int32_t FailToDecrypt(std::string destination)
    {
        return cDecryptFile(Path("plain").c_str(), destination.data(), kPassword, 0, 0);
    }

    // Runs calls with the test's folder as the current one.
    void InTheFolder(const std::function<void()>& calls)
    {
        wchar_t current[MAX_PATH];
        ASSERT_NE(GetCurrentDirectoryW(MAX_PATH, current), 0u);
        ASSERT_TRUE(SetCurrentDirectoryW(FileSystemPath(folder_.path()).wstring().c_str()));
        calls();
        SetCurrentDirectoryW(current);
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
    InTheFolder([&] { EXPECT_EQ(Encrypt("NUL"), 0) << LastMessage(); });
    EXPECT_EQ(NamesIn(folder_.path()), (std::vector<std::string> {"plain"}));
}

// The name as the README's example gives it: every call after the first
// replaces the file the first made.
TEST_F(DestinationFile, NameWithoutAFolderIsReplacedAgainAndAgain)
{
    ASSERT_EQ(Encrypt(Path("expected")), 0) << LastMessage();
    InTheFolder([&] {
        for (int call = 0; call < 3; ++call) {
            ASSERT_EQ(Encrypt("out.enc"), 0) << "call " << call << ": " << LastMessage();
            EXPECT_TRUE(ReadFile(Path("out.enc")) == ReadFile(Path("expected"))) << "call " << call;
        }
        EXPECT_EQ(FailToDecrypt("out.enc"), 1);
    });
    EXPECT_TRUE(ReadFile(Path("out.enc")) == ReadFile(Path("expected")));
    EXPECT_EQ(NamesIn(folder_.path()), (std::vector<std::string> {"expected", "out.enc", "plain"}));
}

// A relative name within the 255 characters a call takes, whose full name
// passes MAX_PATH: made, replaced, and kept whole by a failed call.
TEST_F(DestinationFile, RelativeNameWhoseFullNamePassesMaxPathIsReplacedAndKept)
{
    const std::string deep = std::string(120, 'd') + "\\" + std::string(120, 'e');
    const std::string name = deep + "\\out.enc";
    ASSERT_LE(name.size(), 255u);
    ASSERT_GT(folder_.path().size() + 1 + name.size(), std::size_t(MAX_PATH));
    // The long form takes backslashes only.
    std::wstring longFolder = L"\\\\?\\" + FileSystemPath(Path(deep)).wstring();
    for (wchar_t& character : longFolder)
        if (character == L'/') character = L'\\';
    ASSERT_TRUE(CreateDirectoryW(FileSystemPath(Path(std::string(120, 'd'))).wstring().c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(longFolder.c_str(), nullptr)) << GetLastError();
    ASSERT_EQ(Encrypt(Path("expected")), 0) << LastMessage();
    const std::wstring longName = longFolder + L"\\out.enc";
    const auto contents = [&] {
        const HANDLE file = CreateFileW(
            longName.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        std::string bytes(8192, '\0');
        DWORD read = 0;
        if (file == INVALID_HANDLE_VALUE) return std::string();
        ReadFile(file, bytes.data(), DWORD(bytes.size()), &read, nullptr);
        CloseHandle(file);
        bytes.resize(read);
        return bytes;
    };
    InTheFolder([&] {
        ASSERT_EQ(Encrypt(name), 0) << LastMessage();
        EXPECT_TRUE(contents() == ReadFile(Path("expected")));
        ASSERT_EQ(Encrypt(name), 0) << LastMessage();
        EXPECT_EQ(FailToDecrypt(name), 1);
    });
    EXPECT_TRUE(contents() == ReadFile(Path("expected")));
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((longFolder + L"\\*").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    do
        if (found.cFileName[0] != L'.') names.push_back(found.cFileName);
    while (FindNextFileW(search, &found));
    FindClose(search);
    EXPECT_EQ(names, (std::vector<std::wstring> {L"out.enc"}));
}

} // namespace
