// Linux names files by bytes, and has a device that is always full.
#include "test_support.h"

std::filesystem::path FileSystemPath(const std::string& name)
{
    return name;
}

std::string FullDevice()
{
    return "/dev/full";
}

bool FoldersOpenForReading()
{
    return true;
}
