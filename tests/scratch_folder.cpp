/*
 * Gives a test a temporary folder of its own and reads and writes whole files as bytes. The
 * constructor creates the folder and keeps its name, from which Path builds the names of files
 * inside it, and the destructor removes the tree.
 */
#include "scratch_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

ScratchFolder::ScratchFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "corvanel-test-XXXXXX").string();
    // mkdtemp writes the name it chose over the X characters, so it needs a writable string.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch folder");
    folder_ = pattern;
}

ScratchFolder::~ScratchFolder()
{
    // With an error code remove_all reports a failure instead of throwing it out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string ScratchFolder::Path(const std::string& name) const
{
    return folder_ + "/" + name;
}

void WriteWholeFile(const std::string& name, const std::string& bytes)
{
    std::ofstream file(name, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    if (!file) throw std::runtime_error("cannot write " + name);
}

std::string ReadWholeFile(const std::string& name)
{
    std::ifstream file(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool FileExists(const std::string& name)
{
    return std::filesystem::exists(name);
}
