#include "fuzz_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <set>

#include "file_endpoints.h"
#include "piece_codec.h"
#include "provider_seam.h"
#include "status.h"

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

std::string RequireText(const GuardedText& output)
{
    Require(output.GuardIntact(), "nothing is written past the capacity");
    Require(output.Terminated(), "the output text is terminated");
    return output.Text();
}

namespace {

const TempFolder& ScratchFolder()
{
    static const TempFolder folder;
    return folder;
}

std::set<std::string>& ScratchNames()
{
    static std::set<std::string> names;
    return names;
}

} // namespace

std::string ScratchFile(const char* name)
{
    ScratchNames().insert(name);
    return ScratchFolder().Path(name);
}

using namespace std::string_literals;

// A zero byte and a marker among them, as a decryption could write.
const std::string kOldDestination = "old destination\0\xa7 kept byte for byte\n"s;

std::string OldDestination(const char* name)
{
    const std::string path = ScratchFile(name);
    WriteFile(path, kOldDestination);
    return path;
}

void RequireKept(const std::string& destination)
{
    Require(ReadFile(destination) == kOldDestination, "a failed call leaves the destination as it was");
    RequireNoTemporaryLeft();
}

void RequireNoTemporaryLeft()
{
    for (const std::string& name : NamesIn(ScratchFolder().path()))
        Require(ScratchNames().count(name) == 1, "no temporary is left beside the destination");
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
