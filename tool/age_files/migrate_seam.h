// Test hooks of migrate, at the points where a fault or a change from outside
// must be caught: not part of the tool as shipped, which links
// migrate_without_seam.cpp, whose hooks do nothing. The tests' own build of
// the tool links tests/migrate_seam.cpp, which the environment drives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// After the age file is written out and before it is read back: may damage
// the file open on written (for writing only) or the digest the read-back
// must find.
void AfterAgeFileWritten(int written, std::uint8_t* expectedDigest, std::size_t digestSize);
// After the proof, before the old file open on old is checked to be
// unchanged.
void AfterProof(const std::string& oldFile);
// After the age file has its name, just before the old file's name is
// checked and removed.
void BeforeOldFileRemoval(const std::string& oldFile);
