// Encodings by the names iconv gives them on Linux, so that a command line
// works on both: "cpN" and "windows-N" for code page N, the ISO 8859 parts
// ("iso-8859-15", "latin1") and the other common names for their code pages,
// "utf-8", and "utf-16le", which no code page is.
#include "code_page_conversion.h"

#include <windows.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

constexpr UINT kUtf16LittleEndian = 1200;

std::string Lowered(const char* name)
{
    std::string lowered;
    for (; *name != 0; ++name) lowered += char(std::tolower(static_cast<unsigned char>(*name)));
    return lowered;
}

// The digits after prefix, as a number; 0 when there are none or more follows.
UINT NumberAfter(const std::string& name, const std::string& prefix)
{
    if (name.compare(0, prefix.size(), prefix) != 0 || name.size() == prefix.size()) return 0;
    char* end = nullptr;
    const unsigned long number = std::strtoul(name.c_str() + prefix.size(), &end, 10);
    return *end == 0 && number <= 65535 ? UINT(number) : 0;
}

struct NamedCodePage {
    const char* name;
    UINT page;
};

// The names iconv knows for code pages that are not called by their number.
constexpr NamedCodePage kNamedCodePages[] = {
    {"utf-8", CP_UTF8},
    {"utf8", CP_UTF8},
    {"utf-16le", kUtf16LittleEndian},
    {"latin1", 28591},
    {"us-ascii", 20127},
    {"ascii", 20127},
    {"koi8-r", 20866},
    {"koi8-u", 21866},
    {"shift_jis", 932},
    {"sjis", 932},
    {"euc-jp", 20932},
    {"gbk", 936},
    {"gb2312", 936},
    {"big5", 950},
    {"euc-kr", 51949},
    {"macintosh", 10000},
};

// ISO 8859-N is code page 28590 + N.
constexpr UINT kIso8859Base = 28590;

// The code page named, or 0 for a name the conversion does not know.
UINT CodePageNamed(const char* encoding)
{
    const std::string name = Lowered(encoding);
    for (const NamedCodePage& named : kNamedCodePages)
        if (name == named.name) return named.page;
    UINT page = NumberAfter(name, "cp");
    if (page == 0) page = NumberAfter(name, "windows-");
    for (const char* prefix : {"iso-8859-", "iso8859-", "iso_8859-"}) {
        const UINT part = page == 0 ? NumberAfter(name, prefix) : 0;
        if (part >= 1 && part <= 16) page = kIso8859Base + part;
    }
    return page != 0 && IsValidCodePage(page) ? page : 0;
}

} // namespace

const char* DefaultPasswordEncoding()
{
    static char name[sizeof "cp65535"];
    const UINT page = GetACP();
    // A system set to UTF-8 hands a host's passwords on as given.
    if (page == CP_UTF8) return nullptr;
    std::snprintf(name, sizeof name, "cp%u", page);
    return name;
}

const char* const kEncodingsKnownBy = "the system";

bool EncodingKnown(const char* encoding)
{
    return CodePageNamed(encoding) != 0;
}

bool ConvertFromUtf8(const char* encoding, const SecretBuffer& utf8, SecretBuffer& converted)
{
    const UINT page = CodePageNamed(encoding);
    if (page == 0) return false;
    if (utf8.Size() == 0) {
        converted = SecretBuffer();
        return true;
    }
    const int inLength = int(utf8.Size());
    const int wideLength
        = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.Text(), inLength, nullptr, 0);
    if (wideLength <= 0) return false;
    SecretBuffer wide(std::size_t(wideLength) * sizeof(wchar_t));
    auto* characters = reinterpret_cast<wchar_t*>(wide.Data());
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.Text(), inLength, characters, wideLength);
    if (page == kUtf16LittleEndian) {
        converted = std::move(wide);
        return true;
    }
    // A character the code page lacks must fail, not become a look-alike or
    // "?": UTF-8 has them all, and no default character is allowed for it.
    BOOL usedDefault = FALSE;
    const DWORD flags = page == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL* lacks = page == CP_UTF8 ? nullptr : &usedDefault;
    const int length = WideCharToMultiByte(page, flags, characters, wideLength, nullptr, 0, nullptr, lacks);
    if (length <= 0 || usedDefault) return false;
    SecretBuffer output {std::size_t(length)};
    WideCharToMultiByte(page, flags, characters, wideLength, output.Data(), length, nullptr, lacks);
    if (usedDefault) return false;
    converted = std::move(output);
    return true;
}
