// Text shown on a terminal or written to a log, where a file name's control
// characters (a newline, an escape sequence) would start a line of their own
// or take the terminal over.
#pragma once

#include <string>

// text with each control character written as `ls -b` writes it (\n, \t,
// \033 and so on) and, where a name may hold one (Linux), each backslash
// doubled; every other byte as it is.
std::string EscapedControls(const std::string& text);
