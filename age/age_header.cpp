#include "age_header.h"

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

// Decimal without leading zeros, and no more digits than the largest
// accepted factor has.
bool ParseWorkFactor(const std::string& text, int& workFactor, AgeResult& refusal)
{
    refusal = AgeResult::kMalformedHeader;
    if (text.empty() || text[0] < '1' || text[0] > '9') return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    if (text.size() > 2 || std::stoi(text) > kMaxWorkFactor) {
        refusal = AgeResult::kWorkFactorTooLarge;
        return false;
    }
    workFactor = std::stoi(text);
    return true;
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

AgeResult ParseScryptStanza(
    const std::vector<std::string>& arguments, const std::string& body, ScryptStanza& stanza)
{
    if (arguments.size() != 3 || !DecodeUnpaddedBase64(arguments[1], stanza.salt, sizeof stanza.salt))
        return AgeResult::kMalformedHeader;
    AgeResult refusal = AgeResult::kOk;
    if (!ParseWorkFactor(arguments[2], stanza.workFactor, refusal)) return refusal;
    if (!DecodeUnpaddedBase64(body, stanza.wrappedFileKey, sizeof stanza.wrappedFileKey))
        return AgeResult::kMalformedHeader;
    return AgeResult::kOk;
}

} // namespace

AgeResult WriteHeader(
    const std::uint8_t fileKey[kFileKeySize], const ScryptStanza& stanza, std::string& header)
{
    header = std::string(kAgeVersionLine) + "\n" + StanzaText(stanza) + kMacMark;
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

    int stanzas = 0;
    for (;;) {
        const AgeResult read = input.ReadLine(line, kMaxLineSize);
        if (read != AgeResult::kOk) return read;
        if (StartsWith(line, "-> ")) {
            // A scrypt stanza must be the only one: it alone stands for
            // whoever knows the passphrase.
            std::vector<std::string> arguments;
            if (++stanzas > 1) return AgeResult::kNotPassphraseFile;
            if (!SplitArguments(line.substr(3), arguments)) return AgeResult::kMalformedHeader;
            if (arguments[0] != "scrypt") return AgeResult::kNotPassphraseFile;
            header.macCovers += line + "\n";
            std::string body;
            const AgeResult bodyRead = ReadBody(input, header.macCovers, body);
            if (bodyRead != AgeResult::kOk) return bodyRead;
            const AgeResult parsed = ParseScryptStanza(arguments, body, header.stanza);
            if (parsed != AgeResult::kOk) return parsed;
        } else if (StartsWith(line, kMacMark) && stanzas == 1) {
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
