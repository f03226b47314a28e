// RFC 4648's test vectors (section 10) without their padding, and the
// encodings a canonical decoder must refuse.
#include <gtest/gtest.h>

#include "memory_streams.h"
#include "unpadded_base64.h"

namespace {

TEST(UnpaddedBase64, Rfc4648VectorsWithoutPadding)
{
    const std::pair<std::string, std::string> vectors[] = {{"", ""}, {"f", "Zg"}, {"fo", "Zm8"},
        {"foo", "Zm9v"}, {"foob", "Zm9vYg"}, {"fooba", "Zm9vYmE"}, {"foobar", "Zm9vYmFy"}};
    for (const auto& [bytes, text] : vectors) {
        EXPECT_EQ(EncodeUnpaddedBase64(Bytes(bytes), bytes.size()), text);
        std::string decoded(bytes.size(), '\0');
        EXPECT_TRUE(
            DecodeUnpaddedBase64(text, reinterpret_cast<std::uint8_t*>(decoded.data()), decoded.size()))
            << text;
        EXPECT_EQ(decoded, bytes);
    }
}

TEST(UnpaddedBase64, NonCanonicalAndForeignTextIsRefused)
{
    std::uint8_t out[6];
    for (const std::pair<const char*, std::size_t>& refused :
        std::initializer_list<std::pair<const char*, std::size_t>> {{"Zg==", 1}, {"Zh", 1}, {"Zm9=", 2},
            {"Zm9", 3}, {"Zm9vYg", 5}, {"Zm 9v", 3}, {"Zm9-", 3}, {"Zm9_", 3}, {"Zm9\n", 3},
            {"Zm9vYmFy", 5}}) {
        EXPECT_FALSE(DecodeUnpaddedBase64(refused.first, out, refused.second)) << refused.first;
    }
}

} // namespace
