// Many calls at once: every thread runs the eight operations, succeeding and
// failing, over its own files, and each call must give exactly the result,
// message and output that the same call gives alone.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "corvanel_encrypt.h"
#include "test_support.h"

namespace {

constexpr unsigned kThreads = 8;
// A run makes 11 calls for each of 4 cases, 44 in all; 6 rounds give 264 calls a thread, 2112 over
// the 8 threads.
constexpr unsigned kRounds = 6;

// All that a caller can see of one call. The output is the text up to its first zero byte, or the
// destination file's contents.
struct Outcome {
    std::int32_t result;
    std::string message;
    std::string output;

    bool operator==(const Outcome& other) const
    {
        return result == other.result && message == other.message && output == other.output;
    }
};

struct Case {
    std::string text;
    std::string password;
    std::string file;
};

// The cases mix short, long and empty input. The 300-byte password is longer than the part that
// counts, and the files of 3000 and 1000 bytes end exactly on a read chunk, where padding makes
// the last ciphertext chunk 1008 bytes.
std::vector<Case> Cases()
{
    return {
        {"Short message.", "pw", "small file"},
        {RandomBytes(700, 21, 1), RandomBytes(300, 22, 1), RandomBytes(3000, 23)},
        {"", "", ""},
        {RandomBytes(49, 24, 0x80), "another password", RandomBytes(1000, 25)},
    };
}

// One thread's work: every operation on every case, in a folder of its own,
// each call's outcome in the order made.
class Worker {
public:
    // The order of the calls matters twice: decryptions read what earlier encryptions wrote, and
    // outcomes are later matched by position. Each call adds an outcome whether it succeeds or
    // fails, so the positions never shift. Later rounds find the files of the round before and
    // must still give the same outcomes.
    std::vector<Outcome> Run(const std::vector<Case>& cases)
    {
        std::vector<Outcome> outcomes;
        for (const Case& c : cases) {
            WriteFile(Path("plain"), c.file);
            const Outcome cipherText
                = ToText(cEncryptText, c.text, c.password, CORVANEL_ENCRYPT_TEXT_CAPACITY(c.text.size()));
            outcomes.push_back(cipherText);
            outcomes.push_back(ToText(cDecryptText, cipherText.output, c.password, c.text.size() + 1));
            outcomes.push_back(ToText(cDecryptText, cipherText.output, "wrong", c.text.size() + 1));
            outcomes.push_back(ToFile(cEncryptFile, Path("plain"), "cipher", c.password));
            outcomes.push_back(ToFile(cDecryptFile, Path("cipher"), "back", c.password));
            outcomes.push_back(ToFile(cDecryptFile, Path("cipher"), "wrong", "wrong"));
            outcomes.push_back(ToText(cEncryptFileText, Path("plain"), c.password,
                CORVANEL_ENCRYPT_FILE_TEXT_CAPACITY(c.file.size())));
            outcomes.push_back(ToText(cDecryptFileText, Path("cipher"), c.password, c.file.size() + 16));
            outcomes.push_back(ToFile(cEncryptTextFile, c.text, "text cipher", c.password));
            // The file's contents go to the next call as its source text. Had no file been made,
            // the words "(no file)" would go instead, which still serves, as the call only has to
            // behave the same each time.
            const std::string textCipher = outcomes.back().output;
            outcomes.push_back(ToFile(cDecryptTextFile, textCipher, "text back", c.password));
            outcomes.push_back(ToFile(cEncryptFile, Path("missing"), "nothing", c.password));
        }
        return outcomes;
    }

private:
    std::string Path(const std::string& name) const { return folder_.Path(name); }

    // The message has to be fetched before this thread's next call, which starts by emptying it.
    // The zero-filled buffer reads as an empty string if the call writes nothing.
    Outcome ToText(Export run, const std::string& source, const std::string& password, std::size_t capacity)
    {
        std::vector<char> output(capacity, '\0');
        const std::int32_t result = run(source.c_str(), output.data(), password.c_str(), 0, 0);
        return {result, LastMessage(), output.data()};
    }

    // The source is passed on as it is, since it may be a path or a text; only the destination
    // name is placed in the worker's folder.
    Outcome ToFile(
        Export run, const std::string& source, const std::string& destination, const std::string& password)
    {
        std::string name = Path(destination);
        const std::int32_t result = run(source.c_str(), name.data(), password.c_str(), 0, 0);
        return {result, LastMessage(), FileExists(name) ? ReadFile(name) : "(no file)"};
    }

    TempFolder folder_;
};

TEST(ConcurrentCalls, EveryCallGivesWhatItGivesAlone)
{
    const std::vector<Case> cases = Cases();
    const std::vector<Outcome> alone = Worker().Run(cases);
    // Outcome 1 is the first case decrypted with its own password. Without this check, a library
    // that failed the same way alone and in parallel would pass.
    ASSERT_EQ(alone[1].output, cases[0].text) << "the round trip itself fails";

    std::atomic<unsigned> ready {0};
    std::vector<unsigned> differing(kThreads, 0);
    std::vector<std::string> firstDifference(kThreads);
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            Worker worker;
            // Each thread reports in once its folder exists, then spins until all 8 have, so that
            // the calls overlap instead of running as the threads happen to start.
            ++ready;
            while (ready < kThreads) std::this_thread::yield();
            for (unsigned round = 0; round < kRounds; ++round) {
                const std::vector<Outcome> outcomes = worker.Run(cases);
                for (std::size_t i = 0; i < outcomes.size(); ++i) {
                    if (outcomes[i] == alone[i]) continue;
                    // Every difference is counted but only the first is described, with at most 32
                    // bytes of each output. Each thread writes only its own elements, so no lock
                    // is needed, and the main thread reads them after the joins.
                    if (differing[t]++ == 0)
                        firstDifference[t] = "call " + std::to_string(i) + " gave "
                            + std::to_string(outcomes[i].result) + " \"" + outcomes[i].message + "\" "
                            + ToHex(outcomes[i].output.substr(0, 32)) + " for "
                            + std::to_string(alone[i].result) + " \"" + alone[i].message + "\" "
                            + ToHex(alone[i].output.substr(0, 32));
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (unsigned t = 0; t < kThreads; ++t)
        EXPECT_EQ(differing[t], 0u) << "thread " << t << ": " << firstDifference[t];
}

// Streams open and close all the time on every thread, and a closed stream's
// address soon serves another: each stream must keep the buffer it was given.
TEST(ConcurrentCalls, FileRoundTripsAtOnceGiveTheirOwnFilesBack)
{
    std::vector<unsigned> differing(kThreads, 0);
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            TempFolder folder;
            // Lengths run from 3000 to 3007 and are padded with 8 down to 1 bytes, so every
            // ciphertext is 3008 bytes long. Swapped buffers would thus show in the contents,
            // which differ by seed.
            const std::string plain = RandomBytes(3000 + t, t);
            WriteFile(folder.Path("plain"), plain);
            std::string cipher = folder.Path("cipher");
            std::string back = folder.Path("back");
            for (unsigned round = 0; round < 10 * kRounds; ++round) {
                const bool done = cEncryptFile(folder.Path("plain").c_str(), cipher.data(), "pw", 0, 0) == 0
                    && cDecryptFile(cipher.c_str(), back.data(), "pw", 0, 0) == 0;
                // Adds 1 for a bad round. When a call failed, the || skips reading a file that may
                // not exist.
                differing[t] += !done || ReadFile(back) != plain;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (unsigned t = 0; t < kThreads; ++t) EXPECT_EQ(differing[t], 0u) << "thread " << t;
}

// One call's message waits to be seen (standard error full, or a box that
// nobody closes); calls on other threads go on meanwhile.
TEST(ConcurrentCalls, AShownMessageHoldsUpOnlyItsOwnCall)
{
    std::atomic<bool> shownCallReturned {false};
    std::string shown;
    HoldMessagesWhile(
        [&] {
            // The final argument of 1 asks for the message to be shown, which is what keeps this
            // call waiting.
            char output[16] = "";
            EXPECT_EQ(cEncryptFileText("/nonexistent/file", output, "pw", 0, 1), 1);
            shownCallReturned = true;
        },
        [&] {
            for (int i = 0; i < 20; ++i) {
                // The array size needs a constant: 14 is the length of "Short message.". These
                // calls also ask for messages to be shown but succeed, so they add nothing to the
                // text checked at the end.
                char output[CORVANEL_ENCRYPT_TEXT_CAPACITY(14)] = "";
                EXPECT_EQ(cEncryptText("Short message.", output, "pw", 0, 1), 0);
            }
            // Proves the overlap: all 20 calls have finished while the failing one is still held.
            // Were it already back, their success would say nothing about waiting.
            EXPECT_FALSE(shownCallReturned);
        },
        shown);
    EXPECT_TRUE(shownCallReturned);
    EXPECT_EQ(shown, "Error Opening the Source File!\n");
}

} // namespace
