// What Debian's age wrote from a passphrase, for the tests that read it back.
// age writes at work factor 18 only, a second of scrypt and 256 MiB each
// time, so the files are made once: for a ctest run by its fixture
// tool.age_made_files, whose folder CORVANEL_AGE_MADE_FILES names, and for a
// test binary run alone on first use.
#pragma once

#include <string>

constexpr char kAgeMadePassphrase[] = "age made pw";

struct AgeMadeFiles {
    std::string plain; // over several payload chunks
    std::string binary; // age -p
    std::string armoured; // age -a -p
};

// Writes the plaintext and what age made of it into folder: empty, or what
// failed.
std::string MakeAgeFiles(const std::string& folder);

// The files the fixture made, or made now when there are none. Throws when
// age fails.
const AgeMadeFiles& AgeMade();
