// Loads the DLL as a host program does: at run time by its file name, the
// functions found by name or by ordinal and called through __stdcall pointers.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "corvanel_encrypt.h"

namespace {

using Export = std::int32_t(__stdcall*)(const char* source, char* destination, const char* password,
    std::int32_t reserved, std::int32_t showErrors);

struct ExportEntry {
    const char* name;
    WORD ordinal;
};

constexpr ExportEntry kExports[] = {
    {"cEncryptFile", 1},
    {"cDecryptFile", 2},
    {"cEncryptText", 3},
    {"cDecryptText", 4},
    {"cEncryptFileText", 5},
    {"cDecryptFileText", 6},
    {"cEncryptTextFile", 7},
    {"cDecryptTextFile", 8},
};

Export ByName(HMODULE module, const char* name)
{
    return reinterpret_cast<Export>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

Export ByOrdinal(HMODULE module, WORD ordinal)
{
    return reinterpret_cast<Export>(
        reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal))));
}

__attribute__((always_inline)) inline std::intptr_t StackPointer()
{
    std::intptr_t pointer;
#if defined(__x86_64__)
    asm volatile("movq %%rsp, %0" : "=r"(pointer) : : "memory");
#else
    asm volatile("movl %%esp, %0" : "=r"(pointer) : : "memory");
#endif
    return pointer;
}

// How far the stack pointer moved across one call. A 32-bit __stdcall
// function takes its own arguments off the stack; one built for another
// convention leaves them there, and the host's stack drifts with every call.
// 64-bit Windows has one convention, in which the stack must not drift either.
__attribute__((noinline)) std::intptr_t StackDrift(Export function, const char* source, char* destination,
    const char* password, std::int32_t showErrors, std::int32_t& result)
{
    const std::intptr_t before = StackPointer();
    result = function(source, destination, password, 0, showErrors);
    const std::intptr_t after = StackPointer();
    return after - before;
}

class LoadedLibrary : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(module_, nullptr) << "LoadLibraryW: " << GetLastError(); }
    void TearDown() override
    {
        if (module_ != nullptr) FreeLibrary(module_);
    }
    HMODULE module_ = LoadLibraryW(L"CorvanelEncrypt.dll");
};

TEST_F(LoadedLibrary, FindsEachFunctionByNameAndByItsOrdinal)
{
    for (const ExportEntry& entry : kExports) {
        const Export byName = ByName(module_, entry.name);
        EXPECT_NE(byName, nullptr) << entry.name;
        EXPECT_EQ(ByOrdinal(module_, entry.ordinal), byName) << entry.name;
    }
    EXPECT_EQ(ByOrdinal(module_, 9), nullptr);
    EXPECT_EQ(ByName(module_, "cEncryptFile@20"), nullptr) << "decorated name exported";
    EXPECT_EQ(ByName(module_, "_cEncryptFile@20"), nullptr) << "decorated name exported";
}

TEST_F(LoadedLibrary, TextRoundTripsThroughStdcallPointers)
{
    const Export encrypt = ByOrdinal(module_, 3);
    const Export decrypt = ByName(module_, "cDecryptText");
    ASSERT_NE(encrypt, nullptr);
    ASSERT_NE(decrypt, nullptr);
    const std::string text = "Called the way a host calls: by pointer, arguments on the stack, "
                             "more than one piece long.";
    char cipher[CORVANEL_ENCRYPT_TEXT_CAPACITY(200)] = "";
    char plain[CORVANEL_DECRYPT_TEXT_CAPACITY(200)] = "";
    std::int32_t result = -1;
    EXPECT_EQ(StackDrift(encrypt, text.c_str(), cipher, "host", 0, result), 0);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(StackDrift(decrypt, cipher, plain, "host", 0, result), 0);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(plain, text);
}

TEST_F(LoadedLibrary, FailureShownWithoutADisplayReturnsOne)
{
    // Tests run with no display, where the message box returns at once.
    const Export decrypt = ByOrdinal(module_, 2);
    ASSERT_NE(decrypt, nullptr);
    char destination[] = "never-written.bin";
    std::int32_t result = -1;
    EXPECT_EQ(StackDrift(decrypt, "no such file.bin", destination, "host", 1, result), 0);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(GetFileAttributesA(destination), INVALID_FILE_ATTRIBUTES);
}

} // namespace
