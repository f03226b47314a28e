// Every provider call that each of the eight operations makes is made to fail
// in turn through the provider's test seam: the call's one message carries the
// injected code, the result is 1, an existing destination file is left as it
// was and an output text keeps what was appended before the failure, and every
// handle obtained is released, hash before key before context. A failing
// release changes nothing: its result is not looked at, and the releases after
// it are still made. A call that throws instead fails the operation with the
// library's own message, never the host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "corvanel_encrypt.h"
#include "messages.h"
#include "provider_seam.h"
#include "status.h"
#include "test_support.h"

// Names in failure reports instead of raw bytes.
static void PrintTo(ProviderCall call, std::ostream* out)
{
    static const char* const kNames[] = {"AcquireContext", "CreateHash", "HashData", "DeriveKey", "Encrypt",
        "Decrypt", "DestroyHash", "DestroyKey", "ReleaseContext"};
    *out << kNames[int(call)];
}

namespace {

constexpr ErrorCode kInjectedCode = 0x80090020;
// With this password the second piece of kText needs one marker: its first
// encryption leaves a zero byte.
constexpr const char* kPassword = "fault-3";
const std::string kText
    = "Every provider call of every operation fails in turn, and each failure leaves what it promised.!!!!!";
// A small file whose ciphertext under kPassword holds no zero byte.
const std::string kSmallFile = "twenty bytes of file";
constexpr std::size_t kOutputCapacity = 8192;

// 2500 bytes without zero bytes or markers: decrypted into a text, it stays whole.
std::string PlainFile()
{
    std::string plain;
    for (std::size_t i = 0; i < 2500; ++i) plain += char('a' + i % 26);
    return plain;
}

std::string CipherOfPlainFile()
{
    const TempFolder folder;
    WriteFile(folder.Path("plain"), PlainFile());
    std::string cipher = folder.Path("cipher");
    EXPECT_EQ(cEncryptFile(folder.Path("plain").c_str(), cipher.data(), kPassword, 0, 0), 0);
    return ReadFile(cipher);
}

std::string Text()
{
    return kText;
}

std::string SmallFile()
{
    return kSmallFile;
}

std::string CipherText()
{
    std::vector<char> cipher(kOutputCapacity, 0);
    EXPECT_EQ(cEncryptText(kText.c_str(), cipher.data(), kPassword, 0, 0), 0);
    return cipher.data();
}

// One encryption or decryption call of an operation: the byte count it is
// given, which its failure reports, and how many output bytes precede it.
struct CipherCall {
    unsigned count;
    std::size_t kept;
};

struct Operation {
    const char* name;
    Export run;
    bool fileSource;
    bool fileDestination;
    std::string (*source)();
    std::vector<CipherCall> cipherCalls;
};

const std::vector<CipherCall> kFileEncryption = {{1000, 0}, {1000, 1000}, {500, 2000}};
const std::vector<CipherCall> kFileDecryption = {{1000, 0}, {1000, 1000}, {504, 2000}};
// Pieces of 48, 48 (retried with a marker) and 4 bytes give 56 + 56 + 8. Our
// provider takes every piece's first attempt before the retries; the output
// keeps the pieces encoded, in order, before the first that was not.
const std::vector<CipherCall> kTextEncryption = {{48, 0}, {48, 56}, {4, 56}, {49, 56}};
const std::vector<CipherCall> kTextDecryption = {{56, 0}, {56, 48}, {8, 96}};

const Operation kOperations[] = {
    {"cEncryptFile", cEncryptFile, true, true, PlainFile, kFileEncryption},
    {"cDecryptFile", cDecryptFile, true, true, CipherOfPlainFile, kFileDecryption},
    {"cEncryptText", cEncryptText, false, false, Text, kTextEncryption},
    {"cDecryptText", cDecryptText, false, false, CipherText, kTextDecryption},
    {"cEncryptFileText", cEncryptFileText, true, false, SmallFile, {{20, 0}}},
    {"cDecryptFileText", cDecryptFileText, true, false, CipherOfPlainFile, kFileDecryption},
    {"cEncryptTextFile", cEncryptTextFile, false, true, Text, kTextEncryption},
    {"cDecryptTextFile", cDecryptTextFile, false, true, CipherText, kTextDecryption},
};

void PrintTo(const Operation& operation, std::ostream* out)
{
    *out << operation.name;
}

enum class Container { Exists, Missing };

void PrintTo(Container container, std::ostream* out)
{
    *out << (container == Container::Exists ? "container exists" : "first use");
}

struct Outcome {
    std::int32_t result;
    std::wstring message;
    std::string output;
    std::vector<std::string> files;
};

const std::string kOldDestination = "the destination before the call";

std::vector<ProviderCall> RecordedCalls()
{
    const ProviderCallLog& log = RecordedProviderCalls();
    EXPECT_LE(log.count, kProviderCallLogCapacity);
    return {log.calls, log.calls + std::min(log.count, kProviderCallLogCapacity)};
}

bool IsRelease(ProviderCall call)
{
    return call == ProviderCall::DestroyHash || call == ProviderCall::DestroyKey
        || call == ProviderCall::ReleaseContext;
}

bool IsCipherCall(ProviderCall call)
{
    return call == ProviderCall::Encrypt || call == ProviderCall::Decrypt;
}

const wchar_t* CallName(ProviderCall call)
{
    switch (call) {
    case ProviderCall::AcquireContext:
        return L"CryptAcquireContext";
    case ProviderCall::CreateHash:
        return L"CryptCreateHash";
    case ProviderCall::HashData:
        return L"CryptHashData";
    case ProviderCall::DeriveKey:
        return L"CryptDeriveKey";
    case ProviderCall::Encrypt:
        return L"CryptEncrypt";
    case ProviderCall::Decrypt:
        return L"CryptDecrypt";
    case ProviderCall::DestroyHash:
        return L"CryptDestroyHash";
    case ProviderCall::DestroyKey:
        return L"CryptDestroyKey";
    case ProviderCall::ReleaseContext:
        return L"CryptReleaseContext";
    }
    return L"";
}

// Any successful call leaves the key container in place.
void MakeContainerExist()
{
    char output[64] = "";
    ASSERT_EQ(cEncryptText("", output, "", 0, 0), 0);
}

// The handles the library's next call will be given, found by obtaining and
// releasing them as it does; a release made to fail leaves one of them open.
struct Handles {
    ProviderHandle context = 0;
    HashHandle hash = 0;
    KeyHandle key = 0;
};

Handles HandlesOfTheNextCall()
{
    MakeContainerExist();
    Handles next;
    EXPECT_TRUE(CryptAcquireContextW(
        &next.context, L"Corvanel", L"Microsoft Base Cryptographic Provider v1.0", kProviderRsaFull, 0));
    EXPECT_TRUE(CryptCreateHash(next.context, kAlgorithmMd5, 0, 0, &next.hash));
    EXPECT_TRUE(CryptDeriveKey(next.context, kAlgorithmRc2, next.hash, kKeyExportable, &next.key));
    CryptDestroyHash(next.hash);
    CryptDestroyKey(next.key);
    CryptReleaseContext(next.context, 0);
    return next;
}

void ReleaseLeftOver(ProviderCall failedRelease, const Handles& handles)
{
    bool released = false;
    if (failedRelease == ProviderCall::DestroyHash) released = CryptDestroyHash(handles.hash);
    if (failedRelease == ProviderCall::DestroyKey) released = CryptDestroyKey(handles.key);
    if (failedRelease == ProviderCall::ReleaseContext) released = CryptReleaseContext(handles.context, 0);
    EXPECT_TRUE(released);
}

class FaultInjection : public ::testing::TestWithParam<std::tuple<Operation, Container>> {
protected:
    void SetUp() override
    {
        ClearProviderFault();
        ASSERT_EQ(OpenProviderHandles(), 0u);
        MakeContainerExist();
        source_ = operation().source();
    }

    void TearDown() override
    {
        ClearProviderFault();
        MakeContainerExist();
    }

    const Operation& operation() const { return std::get<0>(GetParam()); }
    Container container() const { return std::get<1>(GetParam()); }

    Outcome Perform()
    {
        if (container() == Container::Missing) ForgetKeyContainers();
        const std::string sourceFile = folder_.Path("source");
        std::string destinationFile = folder_.Path("destination");
        WriteFile(destinationFile, kOldDestination);
        if (operation().fileSource) WriteFile(sourceFile, source_);
        std::vector<char> text(kOutputCapacity, 0);
        std::strcpy(text.data(), "left over from an earlier call");

        Outcome outcome;
        outcome.result = operation().run(operation().fileSource ? sourceFile.c_str() : source_.c_str(),
            operation().fileDestination ? destinationFile.data() : text.data(), kPassword, 0, 0);
        outcome.message = statusMessage;
        outcome.output = operation().fileDestination ? ReadFile(destinationFile) : std::string(text.data());
        outcome.files = NamesIn(folder_.path());
        return outcome;
    }

    TempFolder folder_;
    std::string source_;
};

// What a failure of calls[failing], the occurrence-th call of its kind, must
// leave: its message, the output bytes kept, and the calls made.
struct ExpectedFailure {
    bool fails;
    std::wstring message;
    std::size_t kept;
    std::vector<ProviderCall> calls;
};

ExpectedFailure Expect(const Operation& operation, Container container,
    const std::vector<ProviderCall>& calls, std::size_t failing, unsigned occurrence)
{
    const ProviderCall call = calls[failing];
    const std::wstring code = L"80090020";
    ExpectedFailure expected {true, L"Error " + code + L" during " + CallName(call) + L"!", 0,
        {calls.begin(), calls.begin() + std::ptrdiff_t(failing) + 1}};
    if (call == ProviderCall::AcquireContext) {
        // A missing container fails the first open anyway, and is then made.
        if (container == Container::Missing && occurrence == 0) return {false, L"", 0, calls};
        // An existing container that failed to open is found by the creating
        // call, as one another process made meanwhile would be, and opened
        // once more.
        if (container == Container::Exists && occurrence == 0) {
            std::vector<ProviderCall> made {ProviderCall::AcquireContext, ProviderCall::AcquireContext};
            made.insert(made.end(), calls.begin(), calls.end());
            return {false, L"", 0, made};
        }
        return expected;
    }
    if (IsCipherCall(call)) {
        const CipherCall& cipherCall = operation.cipherCalls.at(occurrence);
        expected.message += L" " + std::to_wstring(cipherCall.count) + L" Bytes Required";
        expected.kept = cipherCall.kept;
    }
    const auto before = [&](ProviderCall obtained) {
        return std::find(calls.begin(), calls.begin() + std::ptrdiff_t(failing), obtained)
            != calls.begin() + std::ptrdiff_t(failing);
    };
    if (before(ProviderCall::CreateHash)) expected.calls.push_back(ProviderCall::DestroyHash);
    if (before(ProviderCall::DeriveKey)) expected.calls.push_back(ProviderCall::DestroyKey);
    expected.calls.push_back(ProviderCall::ReleaseContext);
    return expected;
}

TEST_P(FaultInjection, EveryProviderCallFailsInTurn)
{
    StartProviderCallLog();
    const Outcome good = Perform();
    ASSERT_EQ(good.result, 0) << good.message;
    const std::vector<ProviderCall> calls = RecordedCalls();
    ASSERT_EQ(
        std::size_t(std::count_if(calls.begin(), calls.end(), IsCipherCall)), operation().cipherCalls.size());

    for (std::size_t failing = 0; failing < calls.size(); ++failing) {
        const ProviderCall call = calls[failing];
        const unsigned occurrence
            = unsigned(std::count(calls.begin(), calls.begin() + std::ptrdiff_t(failing), call));
        SCOPED_TRACE(
            testing::Message() << "failing call " << failing << ": " << CallName(call) << " #" << occurrence);
        const Handles next = HandlesOfTheNextCall();
        FailProviderCall(call, kInjectedCode, occurrence);
        StartProviderCallLog();
        const Outcome outcome = Perform();
        const std::vector<ProviderCall> made = RecordedCalls();

        if (IsRelease(call)) {
            EXPECT_EQ(outcome.result, 0) << outcome.message;
            EXPECT_EQ(outcome.output, good.output);
            EXPECT_EQ(made, calls);
            EXPECT_EQ(OpenProviderHandles(), 1u);
            ReleaseLeftOver(call, next);
            ASSERT_EQ(OpenProviderHandles(), 0u);
            continue;
        }
        const ExpectedFailure expected = Expect(operation(), container(), calls, failing, occurrence);
        EXPECT_EQ(outcome.result, expected.fails ? 1 : 0);
        EXPECT_EQ(outcome.message, expected.message);
        if (!expected.fails)
            EXPECT_EQ(outcome.output, good.output);
        else if (operation().fileDestination)
            EXPECT_EQ(outcome.output, kOldDestination);
        else
            EXPECT_EQ(outcome.output, good.output.substr(0, expected.kept));
        EXPECT_EQ(outcome.files, good.files);
        EXPECT_EQ(made, expected.calls);
        ASSERT_EQ(OpenProviderHandles(), 0u);
    }
}

// Whatever the handles of the call that threw while releasing them left open.
void ReleaseEveryLeftOver(const Handles& handles)
{
    CryptDestroyHash(handles.hash);
    CryptDestroyKey(handles.key);
    CryptReleaseContext(handles.context, 0);
}

TEST_P(FaultInjection, EveryProviderCallThrowingInTurnFailsTheCallWithItsOwnMessage)
{
    StartProviderCallLog();
    const Outcome good = Perform();
    ASSERT_EQ(good.result, 0) << good.message;
    const std::vector<ProviderCall> calls = RecordedCalls();
    const std::size_t lastCipherCall
        = std::size_t(std::find_if(calls.rbegin(), calls.rend(), IsCipherCall).base() - calls.begin()) - 1;

    for (std::size_t throwing = 0; throwing < calls.size(); ++throwing) {
        const ProviderCall call = calls[throwing];
        const unsigned occurrence
            = unsigned(std::count(calls.begin(), calls.begin() + std::ptrdiff_t(throwing), call));
        SCOPED_TRACE(testing::Message()
            << "throwing call " << throwing << ": " << CallName(call) << " #" << occurrence);
        const Handles next = HandlesOfTheNextCall();
        ThrowFromProviderCall(call, occurrence);
        const Outcome outcome = Perform();

        EXPECT_EQ(outcome.result, 1);
        EXPECT_EQ(outcome.message, kMessageUnexpectedFailure);
        EXPECT_EQ(outcome.files, good.files);
        ReleaseEveryLeftOver(next);
        if (throwing > lastCipherCall) {
            // The files were closed before the releases: the output is in place.
            EXPECT_EQ(outcome.output, good.output);
        } else if (operation().fileDestination) {
            EXPECT_EQ(outcome.output, kOldDestination);
        } else {
            // A text's pieces reach the output a batch at a time, after the
            // batch's cipher calls: a throw among them, all in the one batch
            // these short texts make, leaves none of its pieces.
            const bool keepsChunks = IsCipherCall(call) && operation().fileSource;
            const std::size_t kept = keepsChunks ? operation().cipherCalls.at(occurrence).kept : 0;
            EXPECT_EQ(outcome.output, good.output.substr(0, kept));
        }
        ASSERT_EQ(OpenProviderHandles(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(EightOperations, FaultInjection,
    ::testing::Combine(
        ::testing::ValuesIn(kOperations), ::testing::Values(Container::Exists, Container::Missing)),
    [](const ::testing::TestParamInfo<FaultInjection::ParamType>& info) {
        return std::string(std::get<0>(info.param).name)
            + (std::get<1>(info.param) == Container::Exists ? "_ContainerExists" : "_FirstUse");
    });

} // namespace
