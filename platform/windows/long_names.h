// Full names in the form the file calls take whole, whatever their length:
// past MAX_PATH the long form (\\?\, or \\?\UNC\ for a shared folder).
#pragma once

#include <windows.h>

// The longest full name held, with the prefix of a long name in front: a
// relative name of the longest kind a call takes, in a deep current folder.
constexpr DWORD kFullNameChars = 1024;
// What the long form adds: \\?\UNC in front of a shared folder's name, which
// loses one of its backslashes to it, and \\?\ in front of any other.
constexpr DWORD kLongFormPrefixChars = 7;

// The full name of name, in its long form where it passes MAX_PATH. False
// where it does not fit.
bool FullNameOf(const wchar_t* name, wchar_t (&full)[kFullNameChars]);
