// A backslash separates a Windows name's folders, and no name holds one of
// its own: shown as given, so that a script gets back the name it passed.
#pragma once

constexpr bool kBackslashEscaped = false;
