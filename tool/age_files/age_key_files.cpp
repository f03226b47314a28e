#include "age_key_files.h"

#include <string>

#include "input_file.h"
#include "secret_buffer.h"
#include "tool_messages.h"

namespace {

bool ReadWhole(const char* name, SecretBuffer& text, std::string& subject)
{
    InputFile input;
    if (!input.Open(name)) return false;
    subject = input.Subject();
    char chunk[4096];
    for (;;) {
        std::size_t count = 0;
        bool last = false;
        if (!input.Bytes().Read(reinterpret_cast<std::uint8_t*>(chunk), sizeof chunk, count, last)) {
            WipeSecret(chunk, sizeof chunk);
            ReportAbout(subject, PlainWords(input.ReadError()), "");
            return false;
        }
        text.Append(chunk, count);
        if (last || count == 0) break;
    }
    WipeSecret(chunk, sizeof chunk);
    return true;
}

template <typename Key, typename Parse>
bool ReadKeyFile(const char* name, std::vector<Key>& keys, const char* kind, Parse parse)
{
    SecretBuffer text;
    std::string subject;
    if (!ReadWhole(name, text, subject)) return false;
    std::string lines(text.Text(), text.Size());
    std::size_t badLine = 0;
    const bool parsed = parse(lines, keys, badLine);
    WipeSecret(lines.data(), lines.size());
    if (parsed) return true;
    if (badLine == 0)
        ReportAbout(subject, std::string("holds no ") + kind, "");
    else
        ReportAbout(subject, "line " + std::to_string(badLine) + " is not " + kind, "");
    return false;
}

} // namespace

bool ReadRecipientsFile(const char* name, std::vector<X25519Recipient>& recipients)
{
    return ReadKeyFile(name, recipients, "an age recipient (age1...)", ParseRecipientLines);
}

bool ReadIdentityFile(const char* name, std::vector<X25519Identity>& identities)
{
    return ReadKeyFile(name, identities, "an age identity (AGE-SECRET-KEY-1...)", ParseIdentityLines);
}
