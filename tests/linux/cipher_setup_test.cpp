// Key set-up and release through our provider's seam: the calls made, in
// order, for every way the set-up can fail.
#include <gtest/gtest.h>

#include <vector>

#include "cipher_setup.h"
#include "corvanel_encrypt.h"
#include "provider_seam.h"
#include "status.h"
#include "test_support.h"
#include "working_buffers.h"

namespace {

using Call = ProviderCall;

std::vector<Call> Recorded()
{
    const ProviderCallLog& log = RecordedProviderCalls();
    return std::vector<Call>(log.calls, log.calls + log.count);
}

class CipherSetup : public ::testing::Test {
protected:
    void SetUp() override { ClearProviderFault(); }
    void TearDown() override { ClearProviderFault(); }
};

TEST_F(CipherSetup, CreatesTheContainerOnFirstUseAndOpensItAfterwards)
{
    ForgetKeyContainers();
    StartProviderCallLog();
    CipherHandles first;
    ASSERT_TRUE(AcquireCipher(first, ""));
    ReleaseCipher(first);
    EXPECT_EQ(Recorded(),
        (std::vector<Call> {Call::AcquireContext, Call::AcquireContext, Call::ReleaseContext,
            Call::AcquireContext, Call::CreateHash, Call::HashData, Call::DeriveKey, Call::DestroyHash,
            Call::DestroyKey, Call::ReleaseContext}));
    StartProviderCallLog();
    CipherHandles second;
    ASSERT_TRUE(AcquireCipher(second, ""));
    ReleaseCipher(second);
    EXPECT_EQ(Recorded(),
        (std::vector<Call> {Call::AcquireContext, Call::CreateHash, Call::HashData, Call::DeriveKey,
            Call::DestroyHash, Call::DestroyKey, Call::ReleaseContext}));
    EXPECT_EQ(OpenProviderHandles(), 0u);
}

// Another thread or process creates the container between this call's
// failed opening and its creating call: the creating call then finds it, and
// opening it again gives the context.
TEST_F(CipherSetup, OpensTheContainerThatAnotherCallCreatedMeanwhile)
{
    CipherHandles warmUp;
    ASSERT_TRUE(AcquireCipher(warmUp, ""));
    ReleaseCipher(warmUp);
    FailProviderCall(Call::AcquireContext, 0x80090016);
    StartProviderCallLog();
    CipherHandles handles;
    ASSERT_TRUE(AcquireCipher(handles, "")) << LastMessage();
    ReleaseCipher(handles);
    EXPECT_EQ(Recorded(),
        (std::vector<Call> {Call::AcquireContext, Call::AcquireContext, Call::AcquireContext,
            Call::CreateHash, Call::HashData, Call::DeriveKey, Call::DestroyHash, Call::DestroyKey,
            Call::ReleaseContext}));
    EXPECT_EQ(OpenProviderHandles(), 0u);
}

struct SetupFault {
    const char* what;
    bool containerMissing;
    Call call;
    unsigned skippedCalls;
    ErrorCode code;
    const char* message;
    std::vector<Call> released;
};

constexpr ErrorCode kFailed = 0x80090020;
constexpr ErrorCode kKeysetExists = 0x8009000f;

TEST_F(CipherSetup, ReportsEachFailureAndReleasesExactlyWhatWasObtained)
{
    const SetupFault faults[] = {
        {"create fails", true, Call::AcquireContext, 1, kFailed, "Error 80090020 during CryptAcquireContext!",
            {}},
        // Creating reports an existing container, yet opening it still fails:
        // the code shown is the second opening's.
        {"create finds it, open fails", true, Call::AcquireContext, 1, kKeysetExists,
            "Error 80090016 during CryptAcquireContext!", {}},
        {"open after create fails", true, Call::AcquireContext, 2, kFailed,
            "Error 80090020 during CryptAcquireContext!", {}},
        {"hash", false, Call::CreateHash, 0, kFailed, "Error 80090020 during CryptCreateHash!",
            {Call::ReleaseContext}},
        {"hash data", false, Call::HashData, 0, kFailed, "Error 80090020 during CryptHashData!",
            {Call::DestroyHash, Call::ReleaseContext}},
        {"derive", false, Call::DeriveKey, 0, kFailed, "Error 80090020 during CryptDeriveKey!",
            {Call::DestroyHash, Call::ReleaseContext}},
    };
    for (const SetupFault& fault : faults) {
        if (fault.containerMissing)
            ForgetKeyContainers();
        else {
            CipherHandles warmUp;
            AcquireCipher(warmUp, "");
            ReleaseCipher(warmUp);
        }
        FailProviderCall(fault.call, fault.code, fault.skippedCalls);
        CipherHandles handles;
        const CallStatus status;
        EXPECT_FALSE(AcquireCipher(handles, "")) << fault.what;
        EXPECT_EQ(MessageText(status.Message()), fault.message) << fault.what;
        StartProviderCallLog();
        ReleaseCipher(handles);
        EXPECT_EQ(Recorded(), fault.released) << fault.what;
        EXPECT_EQ(OpenProviderHandles(), 0u) << fault.what;
    }
}

TEST_F(CipherSetup, LeavesTheDestinationAsItWasWhenTheKeyCannotBeMade)
{
    TempFolder folder;
    WriteFile(folder.Path("plain"), "some text");
    WriteFile(folder.Path("out"), "old contents");
    FailProviderCall(Call::DeriveKey, 0x80090020);
    EXPECT_EQ(cEncryptFile(folder.Path("plain").c_str(), folder.Path("out").data(), "pw", 0, 0), 1);
    EXPECT_EQ(LastMessage(), "Error 80090020 during CryptDeriveKey!");
    EXPECT_EQ(ReadFile(folder.Path("out")), "old contents");
    EXPECT_EQ(OpenProviderHandles(), 0u);
}

TEST_F(CipherSetup, ReportsAFailedCipherCallWithTheCountItLeft)
{
    TempFolder folder;
    WriteFile(folder.Path("plain"), RandomBytes(2500, 3));
    FailProviderCall(Call::Encrypt, 0x80090020, 1);
    EXPECT_EQ(cEncryptFile(folder.Path("plain").c_str(), folder.Path("out").data(), "pw", 0, 0), 1);
    EXPECT_EQ(LastMessage(), "Error 80090020 during CryptEncrypt! 1000 Bytes Required");
    EXPECT_FALSE(FileExists(folder.Path("out")));
}

} // namespace
