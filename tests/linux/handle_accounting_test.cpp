// After any sequence of calls, successful or failed, the process holds no
// more open files than before, and the provider no context, hash or key.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "corvanel_encrypt.h"
#include "provider_seam.h"
#include "test_support.h"

namespace {

// Makes 600 pseudo-random picks from one list of library calls and checks after each that nothing
// stayed open, by counting the process's file descriptors and the provider handles. The results of
// the picked calls are ignored, since a failure is as good a trial as a success. The fixture
// prepares the inputs once, and the calls then share its folder and text buffer, so each meets the
// files and text that earlier ones left.
constexpr std::size_t kOutputCapacity = 16384;

// The iterator holds a descriptor of its own on the directory while it counts, so with 3 files
// open this gives 4. Both sides of the comparison carry that extra one, and it cancels out.
std::size_t OpenFiles()
{
    std::size_t open = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++open;
    return open;
}

class HandleAccounting : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteFile(Path("plain"), std::string(2500, 'p'));
        std::string cipher = Path("cipher");
        ASSERT_EQ(cEncryptFile(Path("plain").c_str(), cipher.data(), "right", 0, 0), 0);
        ASSERT_EQ(cEncryptText(std::string(100, 't').c_str(), text_.data(), "right", 0, 0), 0);
        // A copy, because later calls overwrite text_. Calls() in turn copies it into its
        // closures, so it must be set before they are built.
        cipherText_ = text_.data();
        std::filesystem::create_directory(Path("folder"));
    }

    std::string Path(const char* name) const { return folder_.Path(name); }

    // Calls that succeed and calls that fail at every stage, for every kind
    // of source and destination.
    std::vector<std::function<void()>> Calls()
    {
        const auto fileToFile
            = [this](auto run, const char* source, std::string destination, const char* password) {
                  // The closure owns its destination string, and mutable lets data() hand out the
                  // non-const pointer the exports take.
                  return [=]() mutable { run(Path(source).c_str(), destination.data(), password, 0, 0); };
              };
        const auto fileToText = [this](auto run, const char* source, const char* password) {
            return [=] { run(Path(source).c_str(), text_.data(), password, 0, 0); };
        };
        const auto textToText = [this](auto run, std::string source, const char* password) {
            return [=] { run(source.c_str(), text_.data(), password, 0, 0); };
        };
        const auto textToFile = [](auto run, std::string source, std::string destination) {
            return [=]() mutable { run(source.c_str(), destination.data(), "right", 0, 0); };
        };
        return {
            fileToFile(cEncryptFile, "plain", Path("out"), "right"),
            fileToFile(cDecryptFile, "cipher", Path("out"), "right"),
            fileToFile(cDecryptFile, "cipher", Path("out"), "wrong"),
            fileToFile(cDecryptFile, "plain", Path("out"), "right"),
            fileToFile(cEncryptFile, "missing", Path("out"), "right"),
            fileToFile(cEncryptFile, "folder", Path("out"), "right"),
            fileToFile(cEncryptFile, "plain", Path("missing/out"), "right"),
            fileToFile(cEncryptFile, "plain", "/dev/full", "right"),
            fileToFile(cEncryptFile, "plain", Path("plain"), "right"),
            fileToText(cEncryptFileText, "plain", "right"),
            fileToText(cDecryptFileText, "cipher", "right"),
            fileToText(cDecryptFileText, "cipher", "wrong"),
            fileToText(cDecryptFileText, "folder", "right"),
            fileToText(cEncryptFileText, "missing", "right"),
            textToText(cEncryptText, "a text", "right"),
            textToText(cEncryptText, "\xa7 begins with a marker", "right"),
            textToText(cDecryptText, cipherText_, "right"),
            textToText(cDecryptText, cipherText_, "wrong"),
            textToFile(cEncryptTextFile, "a text", Path("out")),
            textToFile(cEncryptTextFile, std::string(20000, 't'), "/dev/full"),
            textToFile(cDecryptTextFile, cipherText_, Path("missing/out")),
            textToFile(cDecryptTextFile, cipherText_, Path("out")),
            [this] { cEncryptText(nullptr, text_.data(), "right", 0, 0); },
            [this] { cDecryptFile(Path("cipher").c_str(), nullptr, "right", 0, 0); },
            [this] { cEncryptTextFile("a text", text_.data(), nullptr, 0, 0); },
        };
    }

    TempFolder folder_;
    std::vector<char> text_ = std::vector<char>(kOutputCapacity, 0);
    std::string cipherText_;
};

TEST_F(HandleAccounting, NothingStaysOpenAfterAnySequenceOfCalls)
{
    const std::vector<std::function<void()>> calls = Calls();
    // No call that gives a handle back is in this list, so a handle still open is never the result
    // of a forced failure to free it.
    const ProviderCall setUpAndCipherCalls[] = {ProviderCall::AcquireContext, ProviderCall::CreateHash,
        ProviderCall::HashData, ProviderCall::DeriveKey, ProviderCall::Encrypt, ProviderCall::Decrypt};
    // Taken after SetUp has already encrypted a file and a text, so a file the library opened then
    // and kept counts as open before.
    const std::size_t filesBefore = OpenFiles();
    // The fixed seed repeats the same sequence in each run of a build, so a reported step can be
    // reached again.
    std::mt19937 random(17);
    for (int step = 0; step < 600; ++step) {
        const std::size_t chosen = random() % calls.size();
        // Every third call also meets a failing provider call, if it makes one.
        if (step % 3 == 0)
            FailProviderCall(setUpAndCipherCalls[random() % std::size(setUpAndCipherCalls)], 0x80090020,
                unsigned(random() % 3));
        calls[chosen]();
        // A fault the chosen call never reached would otherwise stay armed and strike a later
        // step.
        ClearProviderFault();
        // Stops at the first leak, as the baseline is fixed and later steps would fail for the
        // same file. The number is a zero-based place in Calls(): 2 is cDecryptFile with the wrong
        // password.
        ASSERT_EQ(OpenFiles(), filesBefore) << "after call " << chosen << " at step " << step;
        ASSERT_EQ(OpenProviderHandles(), 0u) << "after call " << chosen << " at step " << step;
    }
}

} // namespace
