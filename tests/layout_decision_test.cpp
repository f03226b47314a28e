// The layout decision against files whose layout is known because the test
// made them: stream files by the file encryption, piece-form files by the
// text encryption, from seeded bytes so that a failure reproduces. Only files
// without a zero byte are kept, since only they can be either layout. None
// may come back as other bytes than its plaintext: it opens as what it is,
// or, one window read both ways to different bytes, is left to the person.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "call_frame.h"
#include "ciphertext_layout.h"
#include "layout_decision.h"
#include "layout_fixtures.h"
#include "library_call.h"
#include "operations.h"
#include "piece_codec.h"
#include "seeded_bytes.h"

namespace {

class BytesSource final : public Source {
public:
    explicit BytesSource(const std::string& bytes)
        : bytes_(bytes)
    {
    }
    bool Read(std::uint8_t* bytes, std::size_t capacity, std::size_t& count, bool& last) override
    {
        count = std::min(capacity, bytes_.size() - offset_);
        std::memcpy(bytes, bytes_.data() + offset_, count);
        offset_ += count;
        last = offset_ == bytes_.size();
        return true;
    }

private:
    const std::string& bytes_;
    std::size_t offset_ = 0;
};

class BytesSink final : public Sink {
public:
    bool Accept(const std::uint8_t* bytes, std::size_t count) override
    {
        this->bytes.append(reinterpret_cast<const char*>(bytes), count);
        return true;
    }
    std::string bytes;
};

SecretBuffer Password(const std::string& password)
{
    SecretBuffer buffer;
    buffer.Append(password.data(), password.size());
    return buffer;
}

std::string StreamFile(const std::string& plain, const SecretBuffer& password)
{
    BytesSource source(plain);
    BytesSink cipher;
    HostEndpoints endpoints;
    endpoints.source = &source;
    endpoints.destination = &cipher;
    EXPECT_EQ(RunLibraryCall(kEncryptFile, endpoints, password), "");
    return cipher.bytes;
}

std::string PieceFile(const std::string& text, const SecretBuffer& password)
{
    BytesSink cipher;
    HostEndpoints endpoints;
    endpoints.text = text.c_str();
    endpoints.destination = &cipher;
    EXPECT_EQ(RunLibraryCall(kEncryptTextFile, endpoints, password), "") << text.size();
    return cipher.bytes;
}

struct Decrypted {
    LayoutDecision decision;
    std::string plain;
};

Decrypted Decide(
    const std::string& cipher, const SecretBuffer& password, LayoutChoice choice = LayoutChoice::kFound)
{
    BytesSource source(cipher);
    Decrypted decrypted;
    BytesSink plain;
    decrypted.decision = DecryptInLayout(source, choice, password, plain);
    decrypted.plain = plain.bytes;
    return decrypted;
}

constexpr int kFilesOfEachFamily = 1500;

TEST(LayoutDecision, EveryFileOfMoreThanOneWindowOpensAsWhatItIs)
{
    const SecretBuffer password = Password("the password");
    for (const PlaintextFamily& family : kPlaintextFamilies) {
        std::mt19937 generator(56);
        int files = 0;
        int misread = 0;
        while (files < kFilesOfEachFamily) {
            const std::size_t size = family.shortest + generator() % (family.longest - family.shortest + 1);
            const std::string plain = family.make(generator, size);
            const std::string cipher
                = family.piece ? PieceFile(plain, password) : StreamFile(plain, password);
            if (cipher.find('\0') != std::string::npos) continue;
            ++files;
            const Decrypted decrypted = Decide(cipher, password);
            const CiphertextLayout expected
                = family.piece ? CiphertextLayout::kPiece : CiphertextLayout::kStream;
            if (!decrypted.decision.opened || decrypted.decision.form != expected
                || decrypted.plain != plain) {
                ++misread;
                ADD_FAILURE() << family.name << ", " << size
                              << " bytes: " << LayoutName(decrypted.decision.form)
                              << (decrypted.decision.opened ? ", opened" : ", not opened");
            }
        }
        EXPECT_EQ(misread, 0) << family.name;
    }
}

// The premise of the table: most stream files of two windows whose byte 55
// is 0x01 are ones the piece reading opens too (all but those with a zero
// byte in their plaintext or a last window of one block), which only the
// encoding proof tells apart.
TEST(LayoutDecision, ThePieceReadingOpensManyOfTheStreamFiles)
{
    const SecretBuffer password = Password("the password");
    std::mt19937 generator(57);
    int opened = 0;
    for (int files = 0; files < 300;) {
        const PlaintextFamily& byte55 = kPlaintextFamilies[2];
        const std::string plain = byte55.make(generator, 56 + generator() % 48);
        const std::string cipher = StreamFile(plain, password);
        if (cipher.find('\0') != std::string::npos) continue;
        ++files;
        opened += Decide(cipher, password, LayoutChoice::kPiece).decision.opened;
    }
    EXPECT_GT(opened, 150);
}

// One window is the same message in both layouts: it reads as its
// plaintext, or, when the two readings differ, it is left undecided and
// writes nothing. The piece form differs only where markers begin it.
TEST(LayoutDecision, OneWindowOpensAsItsPlaintextOrIsLeftToThePerson)
{
    const SecretBuffer password = Password("the password");
    std::mt19937 generator(58);
    int undecided[2] = {0, 0};
    for (int i = 0; i < 4000; ++i) {
        const bool piece = i % 2 == 1;
        std::string plain = piece ? TextWithMarkerRuns(generator, 1 + generator() % kPlainPiece)
                                  : RandomBytes(generator() % kCipherPiece, generator());
        if (!piece && i % 8 == 0 && !plain.empty()) plain[0] = '\xa7';
        const std::string cipher = piece ? PieceFile(plain, password) : StreamFile(plain, password);
        if (cipher.find('\0') != std::string::npos) continue;
        const Decrypted decrypted = Decide(cipher, password);
        if (decrypted.decision.undecided) {
            ++undecided[piece];
            EXPECT_EQ(decrypted.plain, "");
            EXPECT_TRUE(piece || plain[0] == '\xa7') << "a stream file left undecided without a marker first";
            EXPECT_EQ(
                Decide(cipher, password, piece ? LayoutChoice::kPiece : LayoutChoice::kStream).plain, plain);
            continue;
        }
        EXPECT_TRUE(decrypted.decision.opened);
        EXPECT_EQ(decrypted.plain, plain) << (piece ? "piece" : "stream") << " of " << plain.size();
    }
    // Texts whose piece needed markers, and stream files that begin with as
    // many markers as such a piece would: both there, both undecided.
    EXPECT_GT(undecided[1], 50);
    EXPECT_GT(undecided[0], 0);
}

// A wrong password opens a file only where a message's padding passes by
// chance: about one time in 256, for the stream files and the piece-form
// texts alike, as without the decision.
TEST(LayoutDecision, AWrongPasswordKeepsTheFormatsOwnOdds)
{
    const SecretBuffer password = Password("the password");
    const SecretBuffer wrong = Password("not the password");
    std::mt19937 generator(59);
    int files = 0;
    int opened = 0;
    while (files < 8000) {
        const bool piece = files % 2 == 1;
        const std::string plain = piece ? TextWithMarkerRuns(generator, 57 + generator() % 800)
                                        : RandomBytes(49 + generator() % 500, generator());
        const std::string cipher = piece ? PieceFile(plain, password) : StreamFile(plain, password);
        if (cipher.find('\0') != std::string::npos) continue;
        ++files;
        opened += Decide(cipher, wrong).decision.opened;
    }
    // 8000 / 256 is 31; the bound leaves room for the stream and the piece
    // reading each passing now and then, not for anything more.
    EXPECT_LT(opened, 80);
}

TEST(LayoutDecision, AnAgeFileIsNeverGivenToTheOldCipher)
{
    const SecretBuffer password = Password("pw");
    for (const char* start : {"age-encryption.org/v1\n-> scrypt", "age-encryption.org/v2\n",
             "-----BEGIN AGE ENCRYPTED FILE-----\nYWdl\n"})
        for (LayoutChoice choice : {LayoutChoice::kFound, LayoutChoice::kStream, LayoutChoice::kPiece}) {
            const Decrypted decrypted = Decide(start, password, choice);
            EXPECT_EQ(decrypted.decision.form, CiphertextLayout::kAgeFile) << start;
            EXPECT_FALSE(decrypted.decision.opened);
            EXPECT_EQ(decrypted.decision.libraryMessage, "");
        }
}

} // namespace
