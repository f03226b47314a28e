#include "missing_program.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace {

bool OnPath(const std::string& program)
{
    const char* const path = std::getenv("PATH");
    std::istringstream folders(path == nullptr ? "" : path);
    std::string folder;
    std::error_code ignored;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && std::filesystem::exists(std::filesystem::path(folder) / program, ignored))
            return true;
    return false;
}

} // namespace

std::string MissingProgram(const std::string& program, const std::string& package)
{
    if (OnPath(program)) return {};
    return "needs " + program + " from the Debian package " + package
        + " (scripts/install-dependencies.sh installs it)";
}
