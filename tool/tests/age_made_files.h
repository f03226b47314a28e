// What Debian's age wrote from a passphrase, for the tests that read it back.
// age writes at work factor 18 only, a second of scrypt and 256 MiB each
// time, so each file is made once: for a ctest run by its fixture
// tool.age_made_files, whose folder CORVANEL_AGE_MADE_FILES names, and for a
// test binary run alone on first use.
#pragma once

#include <string>

constexpr char kAgeMadePassphrase[] = "age made pw";

enum class AgeMadeForm { kBinary, kArmoured };

// What age encrypted: over several payload chunks.
const std::string& AgeMadePlain();
// What age made of it (age -p, or age -a -p). Throws when age fails.
const std::string& AgeMadeFile(AgeMadeForm form);

// Writes the plaintext and both files into folder, as the fixture does:
// empty, or what failed.
std::string MakeAgeFiles(const std::string& folder);
