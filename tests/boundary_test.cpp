// The exports' common frame: messages, conversions, arguments, and what a
// call leaves behind in the module's storage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "conversions.h"
#include "corvanel_encrypt.h"
#include "status.h"
#include "test_support.h"
#include "working_buffers.h"

namespace {

const Export kExports[] = {cEncryptFile, cDecryptFile, cEncryptText, cDecryptText, cEncryptFileText,
    cDecryptFileText, cEncryptTextFile, cDecryptTextFile};

std::string EncryptText(const std::string& text, const std::string& password, int32_t reserved = 0)
{
    std::vector<char> output(CORVANEL_ENCRYPT_TEXT_CAPACITY(text.size()), '\0');
    EXPECT_EQ(cEncryptText(text.c_str(), output.data(), password.c_str(), reserved, 0), 0) << LastMessage();
    return output.data();
}

TEST(Status, FormatsCodesInHexAndCountsInSignedDecimal)
{
    const struct {
        const wchar_t* format;
        std::uint32_t code;
        std::int32_t count;
        const char* expected;
    } cases[] = {
        {L"Error %x during CryptEncrypt! %d Bytes Required", 0xea, 1008,
            "Error ea during CryptEncrypt! 1008 Bytes Required"},
        {L"Error %x during CryptDecrypt! %d Bytes Required", 0x80090005, 0,
            "Error 80090005 during CryptDecrypt! 0 Bytes Required"},
        {L"%x %d", 0xffffffff, -2147483647 - 1, "ffffffff -2147483648"},
        {L"%x %d", 0, -7, "0 -7"},
        {L"Error Opening the Source File!", 5, 5, "Error Opening the Source File!"},
        {L"", 0, 0, ""},
    };
    const CallStatus status;
    for (const auto& c : cases) {
        SetStatus(c.format, c.code, c.count);
        EXPECT_EQ(MessageText(status.Message()), c.expected);
    }
}

TEST(Conversions, FileNameCharsAreTheBytesCodesOneForOneUpToTheTerminatorOrLimit)
{
    FileNameChar name[8];
    std::fill(std::begin(name), std::end(name), FileNameChar('?'));
    EXPECT_EQ(CopyFileNameChars(name,
                  "\x80\xff"
                  "a",
                  8),
        3u);
    EXPECT_EQ(name[0], FileNameChar(0x80));
    EXPECT_EQ(name[1], FileNameChar(0xff));
    EXPECT_EQ(name[3], 0);
    EXPECT_EQ(name[4], FileNameChar('?'));

    std::fill(std::begin(name), std::end(name), FileNameChar('?'));
    EXPECT_EQ(CopyFileNameChars(name, "abcdef", 4), 4u);
    EXPECT_EQ(name[4], FileNameChar('?')) << "no terminator when the limit is reached";
}

TEST(Frame, RefusesNullArgumentsInEveryExport)
{
    char output[64] = "";
    for (Export call : kExports) {
        EXPECT_EQ(call(nullptr, output, "pw", 0, 0), 1);
        EXPECT_EQ(LastMessage(), "Error Missing Source, Destination or Password!");
        EXPECT_EQ(call("x", nullptr, "pw", 0, 0), 1);
        EXPECT_EQ(call("x", output, nullptr, 0, 0), 1);
        EXPECT_EQ(LastMessage(), "Error Missing Source, Destination or Password!");
    }
}

TEST(Frame, StartsEveryCallWithAnEmptyMessage)
{
    char output[64] = "";
    ASSERT_EQ(cDecryptText("", output, "pw", 0, 0), 1);
    ASSERT_FALSE(LastMessage().empty());
    EXPECT_EQ(cEncryptText("abc", output, "pw", 0, 0), 0);
    EXPECT_EQ(LastMessage(), "");
}

TEST(Frame, IgnoresTheReservedArgument)
{
    const std::string reference = EncryptText("reserved is unused", "pw", 0);
    for (int32_t reserved : {1, -1, 0x7fffffff})
        EXPECT_EQ(EncryptText("reserved is unused", "pw", reserved), reference);
}

TEST(Frame, CountsOnlyThePasswordsFirst255Bytes)
{
    const std::string password = RandomBytes(300, 7, 1);
    const std::string reference = EncryptText("text", password);
    EXPECT_EQ(EncryptText("text", password.substr(0, 255)), reference);
    EXPECT_NE(EncryptText("text", password.substr(0, 254)), reference);
}

} // namespace
