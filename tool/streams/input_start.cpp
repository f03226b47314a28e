#include "input_start.h"

#include <cstring>

#include "tool_messages.h"

bool InputStart::Read(InputFile& input)
{
    std::uint8_t start[kAgeStartBytes];
    std::size_t count = 0;
    const bool read = input.Bytes().Read(start, sizeof start, count, ended_);
    bytes_.Append(reinterpret_cast<const char*>(start), count);
    WipeSecret(start, sizeof start);
    if (!read) ReportAbout(input.Subject(), PlainWords(input.ReadError()), "");
    return read;
}

bool InputStart::BeginsAsAgeFile() const
{
    return ::BeginsAsAgeFile(reinterpret_cast<const std::uint8_t*>(bytes_.Text()), bytes_.Size());
}

bool InputStart::BeginsAsArmour() const
{
    return bytes_.Size() >= sizeof kAgeArmourStart - 1
        && std::memcmp(bytes_.Text(), kAgeArmourStart, sizeof kAgeArmourStart - 1) == 0;
}
