// The byte-wise copy of file names with arbitrary strings and limits: the target is
// exactly limit elements long, so a write past the limit is caught.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <memory>

#include "conversions.h"
#include "fuzz_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::size_t limit = input.ConsumeIntegralInRange<std::size_t>(0, 512);
    const std::string source = input.ConsumeRemainingBytesAsString();
    const std::size_t length = std::strlen(source.c_str());
    const std::size_t expected = length < limit ? length : limit;

    const auto name = std::make_unique<FileNameChar[]>(limit);
    Require(CopyFileNameChars(name.get(), source.c_str(), limit) == expected,
        "copying goes up to the terminator or the limit");
    for (std::size_t i = 0; i < expected; ++i)
        Require(name[i] == FileNameChar(std::uint8_t(source[i])), "byte b becomes character b");
    Require(expected == limit || name[expected] == 0, "the terminator is copied within the limit");

    return 0;
}
