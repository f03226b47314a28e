// A folder of real files for one test, removed with everything in it when the
// test ends.
#pragma once

#include <string>

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string Path(const std::string& name) const;

private:
    std::string folder_;
};

void WriteWholeFile(const std::string& name, const std::string& bytes);
// The file's bytes; the empty string when it does not exist.
std::string ReadWholeFile(const std::string& name);
bool FileExists(const std::string& name);
