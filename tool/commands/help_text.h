// What the tool says about its own use: the usage lines and --help.
#pragma once

#include <cstdio>

#include "subcommand.h"

// The usage line(s) of one subcommand, or of the whole tool.
void PrintUsage(std::FILE* stream, const Subcommand* subcommand);

// --help of one subcommand, or of the whole tool.
void PrintHelp(const Subcommand* subcommand);
