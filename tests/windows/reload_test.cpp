// A host that loads the DLL, calls it and frees it again, over and over, as
// plug-in hosts and scripting languages do: every cycle must work and the
// process must hold no more handles at the end than after the first cycle.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "corvanel_encrypt.h"

namespace {

using Export = std::int32_t(__stdcall*)(const char* source, char* destination, const char* password,
    std::int32_t reserved, std::int32_t showErrors);

constexpr int kCycles = 10000;

// One cycle: load, a text round trip, free. Empty when it worked, else what failed.
std::string LoadCallAndFree()
{
    const HMODULE module = LoadLibraryW(L"CorvanelEncrypt.dll");
    if (module == nullptr) return "LoadLibraryW: " + std::to_string(GetLastError());
    const auto encrypt
        = reinterpret_cast<Export>(reinterpret_cast<void*>(GetProcAddress(module, "cEncryptText")));
    const auto decrypt
        = reinterpret_cast<Export>(reinterpret_cast<void*>(GetProcAddress(module, "cDecryptText")));
    char cipher[CORVANEL_ENCRYPT_TEXT_CAPACITY(14)] = "";
    char plain[CORVANEL_DECRYPT_TEXT_CAPACITY(sizeof cipher)] = "";
    std::string failure;
    if (encrypt == nullptr || decrypt == nullptr)
        failure = "exports not found";
    else if (encrypt("Hello, world!!", cipher, "secret", 0, 0) != 0)
        failure = "cEncryptText failed";
    else if (decrypt(cipher, plain, "secret", 0, 0) != 0 || std::string(plain) != "Hello, world!!")
        failure = "cDecryptText did not give the text back";
    if (!FreeLibrary(module) && failure.empty()) failure = "FreeLibrary: " + std::to_string(GetLastError());
    return failure;
}

// The handles open in this process, found by asking after each handle value
// in turn: Wine's GetProcessHandleCount always reports 0. Handle values are
// multiples of 4 and are handed out lowest first, so a leak of a handle a
// cycle shows below this bound long before the cycles end.
DWORD HandleCount()
{
    constexpr std::uintptr_t kHighestHandle = 0x40000;
    DWORD count = 0;
    for (std::uintptr_t value = 4; value <= kHighestHandle; value += 4) {
        DWORD flags = 0;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++count;
    }
    return count;
}

TEST(Reload, TenThousandLoadsCallsAndUnloadsKeepTheHandleCountFlat)
{
    // The first cycle opens what a process keeps once: the key container.
    ASSERT_EQ(LoadCallAndFree(), "");
    const DWORD handlesAfterFirst = HandleCount();
    ASSERT_GT(handlesAfterFirst, 0u) << "no handle found";
    for (int cycle = 1; cycle < kCycles; ++cycle) {
        const std::string failure = LoadCallAndFree();
        ASSERT_EQ(failure, "") << "cycle " << cycle;
    }
    EXPECT_EQ(HandleCount(), handlesAfterFirst);
}

} // namespace
