// Linux names files by bytes.
#include "scratch_files.h"

std::filesystem::path FileSystemPath(const std::string& name)
{
    return name;
}
