// A backslash is a character a Linux name may hold: shown as \\, so that it
// is not taken for the start of an escape.
#pragma once

constexpr bool kBackslashEscaped = true;
