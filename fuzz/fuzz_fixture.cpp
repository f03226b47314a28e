#include "fuzz_fixture.h"

#include <sanitizer/asan_interface.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "file_endpoints.h"
#include "piece_codec.h"
#include "provider_seam.h"
#include "status.h"

namespace {

constexpr std::size_t kGuardBytes = 64;
constexpr char kGuardByte = 0x5a;
constexpr char kUnwrittenByte = 0x3c;

std::string scratchFolder;

void RemoveScratchFolder()
{
    std::string command = "rm -rf '" + scratchFolder + "'";
    if (std::system(command.c_str()) != 0) std::fputs("scratch folder left behind\n", stderr);
}

} // namespace

void Require(bool kept, const char* promise)
{
    if (kept) return;
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
}

std::wstring RequireCallOutcome(std::int32_t result)
{
    const std::wstring message = statusMessage;
    Require(result == 0 || result == 1, "the result is 0 or 1");
    Require((result == 0) == message.empty(), "a failure has one message, a success none");
    Require(message.empty() || message.compare(0, 6, L"Error ") == 0, "messages begin with Error");
    Require(OpenProviderHandles() == 0, "every provider handle is released");
    return message;
}

GuardedText::GuardedText(std::size_t capacity)
    : capacity_(capacity)
    , storage_(new char[capacity + kGuardBytes])
{
    std::memset(storage_, kUnwrittenByte, capacity_);
    storage_[0] = 0;
    std::memset(storage_ + capacity_, kGuardByte, kGuardBytes);
    ASAN_POISON_MEMORY_REGION(storage_ + capacity_, kGuardBytes);
}

GuardedText::~GuardedText()
{
    ASAN_UNPOISON_MEMORY_REGION(storage_ + capacity_, kGuardBytes);
    delete[] storage_;
}

char* GuardedText::Buffer()
{
    return storage_;
}

std::string GuardedText::Text()
{
    ASAN_UNPOISON_MEMORY_REGION(storage_ + capacity_, kGuardBytes);
    for (std::size_t i = 0; i < kGuardBytes; ++i)
        Require(storage_[capacity_ + i] == kGuardByte, "nothing is written past the capacity");
    ASAN_POISON_MEMORY_REGION(storage_ + capacity_, kGuardBytes);
    Require(std::memchr(storage_, 0, capacity_) != nullptr, "the output text is terminated");
    return storage_;
}

std::string ScratchFile(const char* name)
{
    if (scratchFolder.empty()) {
        char pattern[] = "/tmp/corvanel-fuzz-XXXXXX";
        Require(mkdtemp(pattern) != nullptr, "a scratch folder can be made");
        scratchFolder = pattern;
        std::atexit(RemoveScratchFolder);
    }
    return scratchFolder + "/" + name;
}

void WriteWholeFile(const std::string& name, const std::uint8_t* bytes, std::size_t size)
{
    std::ofstream file(name, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes), std::streamsize(size));
    Require(file.good(), "a scratch file can be written");
}

std::string ReadWholeFile(const std::string& name)
{
    std::ifstream file(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string TextOfPlainChunks(const std::string& plain)
{
    std::string text;
    for (std::size_t offset = 0; offset < plain.size(); offset += kReadChunk) {
        const std::string chunk = plain.substr(offset, kReadChunk);
        std::size_t begin = 0;
        while (begin < chunk.size() && std::uint8_t(chunk[begin]) == kMarker) ++begin;
        text += chunk.substr(begin, chunk.find('\0', begin) - begin);
    }
    return text;
}
