// A failure's message reaches the user only when the low byte of showErrors
// asks for it; without a windowing system it is one line on standard error.
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

#include "corvanel_encrypt.h"
#include "test_support.h"

namespace {

// What a call writes to standard error.
template <typename Call> std::string StandardErrorOf(Call call)
{
    TempFolder folder;
    const std::string path = folder.Path("stderr");
    std::fflush(stderr);
    const int saved = dup(2);
    FILE* capture = std::fopen(path.c_str(), "wb");
    dup2(fileno(capture), 2);
    call();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::fclose(capture);
    return ReadFile(path);
}

TEST(MessageDisplay, ShowsAFailureOnlyWhenTheLowByteOfShowErrorsIsSet)
{
    const struct {
        int32_t showErrors;
        bool shown;
    } cases[] = {{0, false}, {256, false}, {1, true}, {-1, true}, {0x101, true}};
    for (const auto& c : cases) {
        char output[16] = "";
        int32_t result = 0;
        const std::string shown = StandardErrorOf(
            [&] { result = cEncryptFileText("/nonexistent/file", output, "pw", 0, c.showErrors); });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(shown, c.shown ? "Error Opening the Source File!\n" : "") << c.showErrors;
    }
}

TEST(MessageDisplay, ShowsNothingForASuccess)
{
    char output[128] = "";
    const std::string shown
        = StandardErrorOf([&] { EXPECT_EQ(cEncryptText("abc", output, "pw", 0, -1), 0); });
    EXPECT_EQ(shown, "");
}

} // namespace
