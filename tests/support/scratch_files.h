// Real files for tests: a folder of its own for each test, removed with
// everything in it, and whole files read and written as bytes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The file system's name for a file the library is given by name: its bytes
// on Linux, on Windows the characters U+0000 to U+00FF that the bytes widen to.
std::filesystem::path FileSystemPath(const std::string& name);

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string Path(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The names of what folder holds, in order: a left-over temporary shows.
std::vector<std::string> NamesIn(const std::string& folder);

// A missing file reads as empty.
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
