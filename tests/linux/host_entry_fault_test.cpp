// The entry of hosts built with the library's sources (the Python module's),
// like the exports, gives a provider call that throws back as the call's
// own message, with every handle released, instead of letting it escape.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "messages.h"
#include "operations.h"
#include "provider_seam.h"

TEST(HostEntryFault, ThrowingProviderCallComesBackAsTheCallsMessage)
{
    const std::string text = "More than one piece: forty-eight bytes of text, and then some more.";
    for (const ProviderCall call : {ProviderCall::DeriveKey, ProviderCall::Encrypt}) {
        ThrowFromProviderCall(call);
        std::vector<char> output(4096, 0);
        wchar_t message[kStatusCapacity];
        RunOperationForHost(kEncryptText, text.c_str(), output.data(), output.size(), "password", message);
        EXPECT_EQ(std::wstring(message), kMessageUnexpectedFailure);
        EXPECT_EQ(OpenProviderHandles(), 0u);
    }
    ClearProviderFault();
}
