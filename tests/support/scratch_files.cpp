/*
 * Gives each test a new folder and handles whole files in it. The functions that take a name turn
 * it into a path through FileSystemPath, so that tests and library mean the same file on either
 * platform.
 */
#include "scratch_files.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

TempFolder::TempFolder()
{
    std::random_device random;
    std::filesystem::path folder;
    do {
        folder = std::filesystem::temp_directory_path() / ("corvanel-test-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(folder));
    // The generic form has forward slashes, which match the one Path adds.
    path_ = folder.generic_string();
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(FileSystemPath(folder)))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order, so sorting makes the result comparable.
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(FileSystemPath(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream file(FileSystemPath(path), std::ios::binary);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    if (!file) throw std::runtime_error("cannot write " + path);
}

bool FileExists(const std::string& path)
{
    return std::filesystem::exists(FileSystemPath(path));
}
