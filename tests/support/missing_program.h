// Tests that need a program of another package skip, naming the package,
// where it is not installed: a newcomer's machine may lack it, CI never does
// (.ci/run fails on any such skip).
#pragma once

#include <string>

// Empty where program is on PATH; otherwise the reason to skip, naming the
// Debian package that has it.
std::string MissingProgram(const std::string& program, const std::string& package);
