// Linux names files by bytes, and has a device that is always full. A
// message is one line on standard error.
#include <cstdio>
#include <unistd.h>

#include "test_support.h"

std::filesystem::path FileSystemPath(const std::string& name)
{
    return name;
}

std::string FullDevice()
{
    return "/dev/full";
}

std::string MessagesShownBy(const std::function<void()>& call)
{
    TempFolder folder;
    const std::string path = folder.Path("stderr");
    std::fflush(stderr);
    const int saved = dup(2);
    FILE* capture = std::fopen(path.c_str(), "wb");
    dup2(fileno(capture), 2);
    call();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::fclose(capture);
    return ReadFile(path);
}
