// A failure's message reaches the user only when the low byte of showErrors
// asks for it: a message box on Windows, one line on standard error elsewhere.
#include <gtest/gtest.h>

#include "corvanel_encrypt.h"
#include "test_support.h"

namespace {

TEST(MessageDisplay, ShowsAFailureOnlyWhenTheLowByteOfShowErrorsIsSet)
{
    const struct {
        int32_t showErrors;
        bool shown;
    } cases[] = {{0, false}, {256, false}, {1, true}, {-1, true}, {0x101, true}};
    for (const auto& c : cases) {
        char output[16] = "";
        int32_t result = 0;
        const std::string shown = MessagesShownBy(
            [&] { result = cEncryptFileText("/nonexistent/file", output, "pw", 0, c.showErrors); });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(shown, c.shown ? "Error Opening the Source File!\n" : "") << c.showErrors;
    }
}

TEST(MessageDisplay, ShowsNothingForASuccess)
{
    char output[128] = "";
    const std::string shown
        = MessagesShownBy([&] { EXPECT_EQ(cEncryptText("abc", output, "pw", 0, -1), 0); });
    EXPECT_EQ(shown, "");
}

} // namespace
