// A host's interruption stops a long call between chunks, of every kind of
// source and destination, as a failure: an existing destination file as it
// was, a text output holding a beginning at most, as after any failure. A call that is not stopped gives what
// it gives without an interruption, and a small one is never held up by asking.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "call_frame.h"
#include "corvanel_encrypt.h"
#include "messages.h"
#include "operations.h"
#include "scratch_files.h"
#include "seeded_bytes.h"
#include "test_support.h"

namespace {

// Says stop at its stopAt-th question, never where stopAt is 0.
class CountingInterruption final : public Interruption {
public:
    explicit CountingInterruption(int stopAt)
        : stopAt_(stopAt)
    {
    }
    bool Requested() override { return ++asked == stopAt_; }
    int asked = 0;

private:
    int stopAt_;
};

struct Outcome {
    std::string message;
    std::string destination;
};

Outcome RunAsked(const Operation& operation, const std::string& source, const std::string& destination,
    std::size_t capacity, Interruption& interruption)
{
    std::string name = destination;
    std::vector<char> text(capacity + 1, 0);
    char* output = operation.destination == Endpoint::File ? name.data() : text.data();
    wchar_t message[kStatusCapacity];
    RunOperationForHost(operation, source.c_str(), output, capacity, "password", message, &interruption);
    return {MessageText(message),
        operation.destination == Endpoint::File ? ReadFile(destination) : std::string(text.data())};
}

TEST(Interruption, StopsALongCallOfEveryKindAndLeavesTheDestinationAsItWas)
{
    TempFolder folder;
    const std::string plain = RandomBytes(3 * 1000 * 1000, 21, 1);
    WriteFile(folder.Path("plain"), plain);
    const std::string cipher
        = IntoFile(cEncryptFile, folder.Path("plain"), folder.Path("cipher"), "password");
    const std::string pieces
        = IntoText(cEncryptText, plain, CORVANEL_ENCRYPT_TEXT_CAPACITY(plain.size()), "password");
    const std::size_t large = 2 * pieces.size();
    const struct {
        const char* what;
        const Operation& operation;
        std::string source;
    } cases[] = {
        {"file to file, encrypting", kEncryptFile, folder.Path("plain")},
        {"file to file, decrypting by block", kDecryptFile, folder.Path("cipher")},
        {"file to text", kDecryptFileText, folder.Path("cipher")},
        {"text to text", kEncryptText, plain},
        {"text to file", kDecryptTextFile, pieces},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(folder.Path("out"), "kept");
        CountingInterruption never(0);
        const Outcome whole = RunAsked(c.operation, c.source, folder.Path("out"), large, never);
        ASSERT_EQ(whole.message, "");
        ASSERT_GT(never.asked, 1);

        WriteFile(folder.Path("out"), "kept");
        CountingInterruption second(2);
        const Outcome stopped = RunAsked(c.operation, c.source, folder.Path("out"), large, second);
        EXPECT_EQ(stopped.message, MessageText(kMessageInterrupted));
        EXPECT_EQ(second.asked, 2) << "the call went on after it was told to stop";
        if (c.operation.destination == Endpoint::File)
            EXPECT_EQ(stopped.destination, "kept");
        else
            EXPECT_LT(stopped.destination.size(), whole.destination.size());
    }
}

TEST(Interruption, IsNeverAskedInASmallCall)
{
    CountingInterruption never(0);
    std::vector<char> text(CORVANEL_ENCRYPT_TEXT_CAPACITY(100), 0);
    wchar_t message[kStatusCapacity];
    RunOperationForHost(
        kEncryptText, std::string(100, 'a').c_str(), text.data(), text.size(), "password", message, &never);
    EXPECT_EQ(MessageText(message), "");
    EXPECT_EQ(never.asked, 0);
}

} // namespace
