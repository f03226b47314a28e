// A call made from inside another call's source or sink, as a host's stream
// object may make one (logging through a second encryption, checking a token):
// an ordinary call, and the outer call's output and message are byte for byte
// what they are without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "call_frame.h"
#include "corvanel_encrypt.h"
#include "operations.h"
#include "recording_sink.h"
#include "scratch_files.h"
#include "seeded_bytes.h"
#include "test_support.h"

namespace {

// Every export once, each checked against its expected result: the ones that
// succeed and the ones that fail alike touch the library's working storage.
class EveryExport {
public:
    EveryExport()
    {
        WriteFile(folder_.Path("plain"), RandomBytes(2500, 11));
        const std::string name = folder_.Path("cipher");
        std::string destination = name;
        EXPECT_EQ(cEncryptFile(folder_.Path("plain").c_str(), destination.data(), "inner", 0, 0), 0);
    }

    // Makes the calls; false where one gave another result than it gives alone.
    bool Call()
    {
        char text[4096] = "";
        std::string out = folder_.Path("out");
        const std::string plain = folder_.Path("plain");
        const std::string cipher = folder_.Path("cipher");
        bool expected = cEncryptText("a token to check", text, "inner", 0, 0) == 0;
        const std::string token = text;
        expected = expected && cDecryptText(token.c_str(), text, "inner", 0, 0) == 0
            && std::string(text) == "a token to check";
        expected = expected && cDecryptText(token.c_str(), text, "wrong", 0, 0) == 1;
        expected = expected && cEncryptFile(plain.c_str(), out.data(), "inner", 0, 0) == 0;
        expected = expected && cDecryptFile(cipher.c_str(), out.data(), "wrong", 0, 0) == 1;
        expected = expected && cDecryptFile(folder_.Path("missing").c_str(), out.data(), "inner", 0, 0) == 1;
        expected = expected && cEncryptFileText(plain.c_str(), text, "inner", 0, 0) == 1;
        expected = expected && cDecryptFileText(cipher.c_str(), text, "wrong", 0, 0) == 1;
        expected = expected && cEncryptTextFile("logged", out.data(), "inner", 0, 0) == 0;
        expected = expected && cDecryptTextFile(token.c_str(), out.data(), "inner", 0, 0) == 0;
        return expected;
    }

private:
    TempFolder folder_;
};

// The bytes of a string, read in pieces of odd sizes, with calls between.
class CallingSource final : public Source {
public:
    CallingSource(const std::string& bytes, EveryExport* calls)
        : bytes_(bytes)
        , calls_(calls)
    {
    }

    bool Read(std::uint8_t* bytes, std::size_t capacity, std::size_t& count, bool& last) override
    {
        count = std::min(capacity, bytes_.size() - offset_);
        std::memcpy(bytes, bytes_.data() + offset_, count);
        offset_ += count;
        last = offset_ == bytes_.size();
        if (calls_ != nullptr && !calls_->Call()) innerCallsWrong = true;
        return true;
    }

    bool innerCallsWrong = false;

private:
    std::string bytes_;
    std::size_t offset_ = 0;
    EveryExport* calls_;
};

class CallingSink final : public Sink {
public:
    explicit CallingSink(EveryExport* calls)
        : calls_(calls)
    {
    }

    bool Accept(const std::uint8_t* bytes, std::size_t count) override
    {
        if (calls_ != nullptr && !calls_->Call()) innerCallsWrong = true;
        return recorded.Accept(bytes, count);
    }

    RecordingSink recorded;
    bool innerCallsWrong = false;

private:
    EveryExport* calls_;
};

struct Outcome {
    std::string message;
    std::string output;
};

Outcome Stream(const Operation& operation, const std::string& input, const char* password, EveryExport* calls)
{
    CallingSource source(input, calls);
    CallingSink sink(calls);
    HostEndpoints endpoints;
    endpoints.source = &source;
    endpoints.destination = &sink;
    wchar_t message[kStatusCapacity];
    RunOperationOnEndpoints(operation, endpoints, password, message);
    EXPECT_FALSE(source.innerCallsWrong) << "a call inside the source gave another result";
    EXPECT_FALSE(sink.innerCallsWrong) << "a call inside the sink gave another result";
    std::string output;
    for (const std::string& chunk : sink.recorded.chunks) output += chunk;
    return {MessageText(message), output};
}

TEST(NestedCall, LeavesTheOuterCallsOutputAndMessageAsTheyWereWithout)
{
    EveryExport calls;
    const std::string plain = RandomBytes(20000, 12);
    const Outcome encrypted = Stream(kEncryptFile, plain, "outer", nullptr);
    ASSERT_EQ(encrypted.message, "");
    const std::string damaged = encrypted.output.substr(0, encrypted.output.size() - 3);
    const struct {
        const char* what;
        const Operation& operation;
        std::string input;
        const char* password;
    } cases[] = {
        {"encryption", kEncryptFile, plain, "outer"},
        {"decryption", kDecryptFile, encrypted.output, "outer"},
        {"decryption with the wrong password", kDecryptFile, encrypted.output, "wrong"},
        {"decryption of a cut ciphertext", kDecryptFile, damaged, "outer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome alone = Stream(c.operation, c.input, c.password, nullptr);
        const Outcome nested = Stream(c.operation, c.input, c.password, &calls);
        EXPECT_EQ(nested.message, alone.message);
        EXPECT_TRUE(nested.output == alone.output) << "the outer output changed";
    }
}

} // namespace
