#include "age_keys.h"

#include "bech32.h"
#include "wipe.h"

namespace {

bool AllUpperCase(const std::string& text)
{
    for (const char c : text)
        if (c >= 'a' && c <= 'z') return false;
    return true;
}

bool AllLowerCase(const std::string& text)
{
    for (const char c : text)
        if (c >= 'A' && c <= 'Z') return false;
    return true;
}

// Each line without its line end (a carriage return before it too), skipping
// blank lines and comments; parse takes the rest.
template <typename Key, typename Parse>
bool ParseLines(const std::string& text, std::vector<Key>& keys, std::size_t& badLine, Parse parse)
{
    std::size_t start = 0;
    std::size_t number = 0;
    const std::size_t before = keys.size();
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        ++number;
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        start = end + 1;
        if (line.empty() || line[0] == '#') continue;
        Key key;
        const bool parsed = parse(line, key);
        WipeSecret(line.data(), line.size());
        if (!parsed) {
            badLine = number;
            return false;
        }
        keys.push_back(key);
    }
    badLine = 0;
    return keys.size() > before;
}

} // namespace

X25519Identity::~X25519Identity()
{
    WipeSecret(secret, sizeof secret);
}

bool ParseRecipient(const std::string& text, X25519Recipient& recipient)
{
    std::string prefix;
    return AllLowerCase(text) && DecodeBech32(text, prefix, recipient.point, sizeof recipient.point)
        && prefix == kRecipientPrefix;
}

bool ParseIdentity(const std::string& text, X25519Identity& identity)
{
    std::string prefix;
    const bool parsed = AllUpperCase(text)
        && DecodeBech32(text, prefix, identity.secret, sizeof identity.secret) && prefix == kIdentityPrefix;
    if (!parsed) WipeSecret(identity.secret, sizeof identity.secret);
    return parsed;
}

bool ParseRecipientLines(
    const std::string& text, std::vector<X25519Recipient>& recipients, std::size_t& badLine)
{
    return ParseLines(text, recipients, badLine, ParseRecipient);
}

bool ParseIdentityLines(
    const std::string& text, std::vector<X25519Identity>& identities, std::size_t& badLine)
{
    return ParseLines(text, identities, badLine, ParseIdentity);
}
