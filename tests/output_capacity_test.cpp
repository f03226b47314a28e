// The caller's output text never grows past the capacity the public header
// documents for its operation: for many sizes, and for texts whose marker
// bytes move the pieces off their grid, a guard right after the capacity
// stays untouched and the result is terminated within it.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "corvanel_encrypt.h"
#include "guarded_text.h"
#include "test_support.h"

namespace {

const char* const kPasswords[] = {"", "capacity", "\xa7\xff password"};

void ExpectWithinCapacity(const GuardedText& output)
{
    EXPECT_TRUE(output.GuardIntact()) << "written past the capacity";
    EXPECT_TRUE(output.Terminated()) << "no terminator within the capacity";
}

// Texts of letters and marker bytes; the denser the markers, the more pieces
// must be cut off the 48-byte grid or retried with markers of their own.
std::string TextWithMarkers(std::mt19937& random, std::size_t length, unsigned markersInTen)
{
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        const bool marker = i > 0 && random() % 10 < markersInTen;
        text += marker ? '\xa7' : char('a' + random() % 26);
    }
    return text;
}

std::vector<std::size_t> Sizes()
{
    std::vector<std::size_t> sizes;
    for (std::size_t size = 0; size <= 300; ++size) sizes.push_back(size);
    for (std::size_t size : {479u, 480u, 481u, 991u, 992u, 999u, 1000u, 1001u, 2000u, 4321u})
        sizes.push_back(size);
    return sizes;
}

TEST(OutputCapacity, TextEncryptionAndDecryptionStayWithinTheirCapacities)
{
    std::mt19937 random(7);
    for (const std::size_t length : Sizes()) {
        for (const unsigned markersInTen : {0u, 3u, 7u, 9u}) {
            for (const char* password : kPasswords) {
                SCOPED_TRACE(testing::Message() << length << " bytes, " << markersInTen << " markers in ten");
                const std::string text = TextWithMarkers(random, length, markersInTen);
                GuardedText cipher(CORVANEL_ENCRYPT_TEXT_CAPACITY(length));
                const bool encrypted = cEncryptText(text.c_str(), cipher.Buffer(), password, 0, 0) == 0;
                ExpectWithinCapacity(cipher);
                if (!encrypted) continue;

                const std::string cipherText = cipher.Buffer();
                GuardedText plain(CORVANEL_DECRYPT_TEXT_CAPACITY(cipherText.size()));
                EXPECT_EQ(cDecryptText(cipherText.c_str(), plain.Buffer(), password, 0, 0), 0);
                ExpectWithinCapacity(plain);
                EXPECT_EQ(plain.Buffer(), text);
            }
        }
    }
}

TEST(OutputCapacity, TextDecryptionOfAnyBytesStaysWithinItsCapacity)
{
    std::mt19937 random(11);
    for (const std::size_t length : Sizes()) {
        SCOPED_TRACE(testing::Message() << length << " bytes");
        std::string text;
        for (std::size_t i = 0; i < length; ++i) text += char(1 + random() % 255);
        GuardedText plain(CORVANEL_DECRYPT_TEXT_CAPACITY(length));
        cDecryptText(text.c_str(), plain.Buffer(), "capacity", 0, 0);
        ExpectWithinCapacity(plain);
    }
}

TEST(OutputCapacity, FileToTextOperationsStayWithinTheirCapacities)
{
    const TempFolder folder;
    const std::string source = folder.Path("source");
    std::string cipher = folder.Path("cipher");
    std::mt19937 random(13);
    for (const std::size_t size : Sizes()) {
        SCOPED_TRACE(testing::Message() << size << " bytes");
        std::string bytes;
        for (std::size_t i = 0; i < size; ++i) bytes += char(random() % 4 == 0 ? 0xa7 : random());
        WriteFile(source, bytes);

        GuardedText cipherText(CORVANEL_ENCRYPT_FILE_TEXT_CAPACITY(size));
        cEncryptFileText(source.c_str(), cipherText.Buffer(), "capacity", 0, 0);
        ExpectWithinCapacity(cipherText);

        // Decrypting its ciphertext and decrypting the plain bytes as if they
        // were one, with a password that made neither.
        ASSERT_EQ(cEncryptFile(source.c_str(), cipher.data(), "capacity", 0, 0), 0);
        for (const std::string& encrypted : {cipher, source}) {
            GuardedText plain(CORVANEL_DECRYPT_FILE_TEXT_CAPACITY(ReadFile(encrypted).size()));
            cDecryptFileText(encrypted.c_str(), plain.Buffer(), "capacity", 0, 0);
            ExpectWithinCapacity(plain);
            cDecryptFileText(encrypted.c_str(), plain.Buffer(), "another", 0, 0);
            ExpectWithinCapacity(plain);
        }
    }
}

} // namespace
