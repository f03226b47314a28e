#include "migrate_seam.h"

void AfterAgeFileWritten(int, std::uint8_t*, std::size_t)
{
}

void AfterProof(const std::string&)
{
}

void BeforeOldFileRemoval(const std::string&)
{
}
