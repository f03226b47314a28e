#include "escaped_text.h"

#include <cstdio>

namespace {

// Where a name may hold a backslash of its own (CORVANEL_BACKSLASH_IN_NAMES,
// which the build sets per system), it is escaped.
constexpr bool kBackslashEscaped = CORVANEL_BACKSLASH_IN_NAMES != 0;

} // namespace

std::string EscapedControls(const std::string& text)
{
    std::string shown;
    shown.reserve(text.size());
    for (const char character : text) {
        const unsigned char byte = static_cast<unsigned char>(character);
        switch (byte) {
        case '\\':
            shown += kBackslashEscaped ? "\\\\" : "\\";
            continue;
        case '\a':
            shown += "\\a";
            continue;
        case '\b':
            shown += "\\b";
            continue;
        case '\f':
            shown += "\\f";
            continue;
        case '\n':
            shown += "\\n";
            continue;
        case '\r':
            shown += "\\r";
            continue;
        case '\t':
            shown += "\\t";
            continue;
        case '\v':
            shown += "\\v";
            continue;
        default:
            break;
        }
        if (byte >= 0x20 && byte != 0x7f) {
            shown += character;
            continue;
        }
        char octal[5];
        std::snprintf(octal, sizeof octal, "\\%03o", byte);
        shown += octal;
    }
    return shown;
}
