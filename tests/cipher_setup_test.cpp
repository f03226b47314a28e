// Key set-up and release through our provider's seam: the calls made, in
// order, for every way the set-up can fail.
#include <gtest/gtest.h>

#include <vector>

#include "cipher_setup.h"
#include "corvanel_encrypt.h"
#include "provider_seam.h"
#include "test_support.h"
#include "working_buffers.h"

namespace {

using Call = ProviderCall;

// Copies the log into a vector, so that one comparison checks the calls, their order and their
// number, and a failure prints both lists.
std::vector<Call> Recorded()
{
    const ProviderCallLog& log = RecordedProviderCalls();
    return std::vector<Call>(log.calls, log.calls + log.count);
}

class CipherSetup : public ::testing::Test {
protected:
    // An armed fault outlives the test that set it, so it is cleared on both sides of each test.
    // The empty password serves the tests that call AcquireCipher directly, with no export to fill
    // the buffer.
    void SetUp() override
    {
        ClearProviderFault();
        widePassword[0] = 0;
    }
    void TearDown() override { ClearProviderFault(); }
};

TEST_F(CipherSetup, CreatesTheContainerOnFirstUseAndOpensItAfterwards)
{
    ForgetKeyContainers();
    StartProviderCallLog();
    CipherHandles first;
    ASSERT_TRUE(AcquireCipher(first));
    ReleaseCipher(first);
    // The first AcquireContext finds no container and the second creates one; that context is
    // released before the third opens the container for use. Later set-ups need a single open,
    // which makes 7 calls instead of 10.
    EXPECT_EQ(Recorded(),
        (std::vector<Call> {Call::AcquireContext, Call::AcquireContext, Call::ReleaseContext,
            Call::AcquireContext, Call::CreateHash, Call::HashData, Call::DeriveKey, Call::DestroyHash,
            Call::DestroyKey, Call::ReleaseContext}));
    StartProviderCallLog();
    CipherHandles second;
    ASSERT_TRUE(AcquireCipher(second));
    ReleaseCipher(second);
    EXPECT_EQ(Recorded(),
        (std::vector<Call> {Call::AcquireContext, Call::CreateHash, Call::HashData, Call::DeriveKey,
            Call::DestroyHash, Call::DestroyKey, Call::ReleaseContext}));
    EXPECT_EQ(OpenProviderHandles(), 0u);
}

// skippedCalls is how many calls of that kind go by before the fault strikes: with the container
// missing, 1 hits the creation and 2 the reopening. released lists what ReleaseCipher must still
// call after the failure.
struct SetupFault {
    const char* what;
    bool containerMissing;
    Call call;
    unsigned skippedCalls;
    const char* message;
    std::vector<Call> released;
};

TEST_F(CipherSetup, ReportsEachFailureAndReleasesExactlyWhatWasObtained)
{
    const SetupFault faults[] = {
        // An existing container that cannot be opened: creating it fails too,
        // and the creating call's code is the one shown.
        {"open fails", false, Call::AcquireContext, 0, "Error 8009000f during CryptAcquireContext!", {}},
        {"create fails", true, Call::AcquireContext, 1, "Error 80090020 during CryptAcquireContext!", {}},
        {"reopen fails", true, Call::AcquireContext, 2, "Error 80090020 during CryptAcquireContext!", {}},
        {"hash", false, Call::CreateHash, 0, "Error 80090020 during CryptCreateHash!",
            {Call::ReleaseContext}},
        {"hash data", false, Call::HashData, 0, "Error 80090020 during CryptHashData!",
            {Call::DestroyHash, Call::ReleaseContext}},
        {"derive", false, Call::DeriveKey, 0, "Error 80090020 during CryptDeriveKey!",
            {Call::DestroyHash, Call::ReleaseContext}},
    };
    for (const SetupFault& fault : faults) {
        if (fault.containerMissing)
            ForgetKeyContainers();
        else {
            // A complete set-up makes sure the container exists, so that the next AcquireContext
            // is a plain open. It has to run before the fault is armed, or it would use the fault
            // up itself.
            CipherHandles warmUp;
            AcquireCipher(warmUp);
            ReleaseCipher(warmUp);
        }
        FailProviderCall(fault.call, 0x80090020, fault.skippedCalls);
        CipherHandles handles;
        EXPECT_FALSE(AcquireCipher(handles)) << fault.what;
        EXPECT_EQ(LastMessage(), fault.message) << fault.what;
        // The log starts after the failed set-up, so it holds the releases alone. AcquireCipher
        // therefore has to leave its partial handles to the caller: anything it released itself
        // would be missing from the list.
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
    // The old contents can only survive if the key is made before the destination is opened for
    // writing.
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
    // The 2500 bytes are read as 1000, 1000 and 500. One call is let through, so the second fails
    // with its 1000 bytes still in the count, and the output begun with the first chunk must be
    // gone afterwards.
    FailProviderCall(Call::Encrypt, 0x80090020, 1);
    EXPECT_EQ(cEncryptFile(folder.Path("plain").c_str(), folder.Path("out").data(), "pw", 0, 0), 1);
    EXPECT_EQ(LastMessage(), "Error 80090020 during CryptEncrypt! 1000 Bytes Required");
    EXPECT_FALSE(FileExists(folder.Path("out")));
}

} // namespace
