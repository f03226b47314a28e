#include "age_header.h"

#include <utility>
#include <vector>

#include "age_primitives.h"
#include "unpadded_base64.h"
#include "wipe.h"

namespace {

constexpr std::size_t kBodyLineCharacters = 64;
// The longest line worth reading: other recipients' stanzas are refused, but
// only after their first line has been seen whole.
constexpr std::size_t kMaxLineSize = 4096;
constexpr char kMacMark[] = "---";
// Room for hundreds of recipients; a header beyond it is taken for damage.
constexpr std::size_t kMaxHeaderSize = 1 << 20;

bool MacKeyed(const std::uint8_t fileKey[kFileKeySize], const std::string& text, std::uint8_t mac[kMacSize])
{
    std::uint8_t macKey[kDerivedKeySize];
    const bool done = HkdfSha256(fileKey, kFileKeySize, nullptr, 0, "header", macKey)
        && HmacSha256(macKey, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), mac);
    WipeSecret(macKey, sizeof macKey);
    return done;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// Arguments are runs of visible ASCII, one space between each two.
bool SplitArguments(const std::string& text, std::vector<std::string>& arguments)
{
    arguments.assign(1, std::string());
    for (const char c : text) {
        if (c == ' ') {
            if (arguments.back().empty()) return false;
            arguments.emplace_back();
        } else if (c < 0x21 || c > 0x7e) {
            return false;
        } else {
            arguments.back() += c;
        }
    }
    return !arguments.back().empty();
}

// The body lines of a stanza, all of 64 characters but the last, shorter one.
AgeResult ReadBody(AgeInputBuffer& input, std::string& covered, std::string& body)
{
    std::string line;
    do {
        const AgeResult read = input.ReadLine(line, kMaxLineSize);
        if (read != AgeResult::kOk) return read;
        if (line.size() > kBodyLineCharacters || body.size() > kMaxLineSize)
            return AgeResult::kMalformedHeader;
        covered += line + "\n";
        body += line;
    } while (line.size() == kBodyLineCharacters);
    return AgeResult::kOk;
}

} // namespace

AgeResult WriteHeader(
    const std::uint8_t fileKey[kFileKeySize], const std::string& stanzas, std::string& header)
{
    header = std::string(kAgeVersionLine) + "\n" + stanzas + kMacMark;
    std::uint8_t mac[kMacSize];
    if (!MacKeyed(fileKey, header, mac)) return AgeResult::kPrimitiveFailed;
    header += " " + EncodeUnpaddedBase64(mac, sizeof mac) + "\n";
    return AgeResult::kOk;
}

AgeResult ReadHeaderFrom(AgeInputBuffer& input, ReadHeader& header)
{
    std::string line;
    const AgeResult version = input.ReadLine(line, kMaxLineSize);
    if (version == AgeResult::kInputFailed) return version;
    if (version != AgeResult::kOk || line != kAgeVersionLine) return AgeResult::kNotAgeFile;
    header.macCovers = line + "\n";

    for (;;) {
        const AgeResult read = input.ReadLine(line, kMaxLineSize);
        if (read != AgeResult::kOk) return read;
        if (header.macCovers.size() > kMaxHeaderSize) return AgeResult::kMalformedHeader;
        if (StartsWith(line, "-> ")) {
            AgeStanza stanza;
            if (!SplitArguments(line.substr(3), stanza.arguments)) return AgeResult::kMalformedHeader;
            header.macCovers += line + "\n";
            const AgeResult bodyRead = ReadBody(input, header.macCovers, stanza.body);
            if (bodyRead != AgeResult::kOk) return bodyRead;
            header.stanzas.push_back(std::move(stanza));
        } else if (StartsWith(line, kMacMark) && !header.stanzas.empty()) {
            header.macCovers += kMacMark;
            if (line.size() < 4 || line[3] != ' '
                || !DecodeUnpaddedBase64(line.substr(4), header.mac, kMacSize))
                return AgeResult::kMalformedHeader;
            return AgeResult::kOk;
        } else {
            return AgeResult::kMalformedHeader;
        }
    }
}

AgeResult CheckHeaderMac(const ReadHeader& header, const std::uint8_t fileKey[kFileKeySize])
{
    std::uint8_t mac[kMacSize];
    if (!MacKeyed(fileKey, header.macCovers, mac)) return AgeResult::kPrimitiveFailed;
    return SameBytes(mac, header.mac, kMacSize) ? AgeResult::kOk : AgeResult::kHeaderMacMismatch;
}
