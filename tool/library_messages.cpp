#include "library_messages.h"

#include <unistd.h>

#include <cstdio>

LibraryMessages::LibraryMessages()
{
    std::FILE* file = std::tmpfile();
    if (file == nullptr) return;
    caught_ = dup(fileno(file));
    std::fclose(file);
    if (caught_ < 0) return;
    std::fflush(stderr);
    screen_ = dup(STDERR_FILENO);
    dup2(caught_, STDERR_FILENO);
}

LibraryMessages::~LibraryMessages()
{
    Release();
}

std::string LibraryMessages::Release()
{
    if (screen_ < 0) return {};
    std::fflush(stderr);
    dup2(screen_, STDERR_FILENO);
    close(screen_);
    screen_ = -1;
    std::string text;
    char chunk[4096];
    lseek(caught_, 0, SEEK_SET);
    for (ssize_t count; (count = read(caught_, chunk, sizeof chunk)) > 0;)
        text.append(chunk, std::size_t(count));
    close(caught_);
    caught_ = -1;
    std::string joined;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) joined += (joined.empty() ? "" : "; ") + text.substr(start, end - start);
        start = end + 1;
    }
    return joined;
}
