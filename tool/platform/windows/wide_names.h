// The tool holds names in UTF-8, as Linux does; Windows names files in
// UTF-16. A name becomes wide only where it is handed to the system.
#pragma once

#include <string>

std::wstring WideName(const char* name);
// name as the system's file calls take it whole: as given or, past MAX_PATH,
// as the long form of its full name.
std::wstring SystemName(const char* name);
std::string Utf8Name(const wchar_t* name);

// errno for the system error GetLastError holds, as the runtime would set it,
// so that the tool's messages say the same on both systems.
void SetErrnoFromLastError();
