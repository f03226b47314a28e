// The frame as hosts built with the library's sources run it: the message
// comes back as a value, nothing is shown, and a stated capacity is never
// overrun.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvanel_encrypt.h"
#include "operations.h"
#include "test_support.h"

namespace {

constexpr char kGuard = '\x5a';

struct HostCall {
    std::string message;
    std::string output;
    bool guardIntact;
};

// Runs operation with an output text of capacity bytes followed by guard bytes.
HostCall RunForHost(
    const Operation& operation, const std::string& source, std::size_t capacity, const std::string& password)
{
    std::vector<char> output(capacity + 16, kGuard);
    output[0] = 0;
    wchar_t message[kStatusCapacity];
    RunOperationForHost(operation, source.c_str(), output.data(), capacity, password.c_str(), message);
    std::string narrow;
    for (const wchar_t* c = message; *c != 0; ++c) narrow += char(*c);
    bool guardIntact = true;
    for (std::size_t i = capacity; i < output.size(); ++i) guardIntact = guardIntact && output[i] == kGuard;
    return {narrow, output.data(), guardIntact};
}

TEST(HostEntry, GivesTheExportsResultAndTheMessageAsAValue)
{
    const std::string text = "Meet me at the old mill at nine.";
    std::vector<char> expected(CORVANEL_ENCRYPT_TEXT_CAPACITY(text.size()), '\0');
    ASSERT_EQ(cEncryptText(text.c_str(), expected.data(), "password", 0, 0), 0);

    const HostCall encrypted
        = RunForHost(kEncryptText, text, CORVANEL_ENCRYPT_TEXT_CAPACITY(text.size()), "password");
    EXPECT_EQ(encrypted.message, "");
    EXPECT_EQ(encrypted.output, expected.data());

    const std::string shown = MessagesShownBy([] {
        const HostCall missing = RunForHost(kDecryptFileText, "/no/such/folder/file", 64, "password");
        EXPECT_EQ(missing.message, "Error Opening the Source File!");
    });
    EXPECT_EQ(shown, "");
}

TEST(HostEntry, FailsRatherThanOverrunTheStatedCapacity)
{
    const std::string text = RandomBytes(3000, 7, 1);
    std::vector<char> cipher(CORVANEL_ENCRYPT_TEXT_CAPACITY(text.size()), '\0');
    ASSERT_EQ(cEncryptText(text.c_str(), cipher.data(), "password", 0, 0), 0);

    const HostCall fits = RunForHost(kDecryptText, cipher.data(), text.size() + 1, "password");
    EXPECT_EQ(fits.message, "");
    EXPECT_EQ(fits.output, text);
    EXPECT_TRUE(fits.guardIntact);

    for (const std::size_t capacity : {text.size(), std::size_t(100), std::size_t(1)}) {
        SCOPED_TRACE(capacity);
        const HostCall call = RunForHost(kDecryptText, cipher.data(), capacity, "password");
        EXPECT_EQ(call.message, "Error Result Does Not Fit in the Output Text!");
        EXPECT_TRUE(call.guardIntact);
        // What was appended before the failure stays, as after any failure.
        EXPECT_EQ(call.output, text.substr(0, call.output.size()));
        EXPECT_LT(call.output.size(), capacity);
    }
}

} // namespace
