// The fixture that makes age's files once for a ctest run into the folder
// given (age_made_files.h). Without age it makes none, and the tests that
// need age skip, naming its package.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "age_made_files.h"
#include "missing_program.h"

int main(int argumentCount, char** arguments)
{
    if (argumentCount != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", arguments[0]);
        return 2;
    }
    if (!MissingProgram("age", "age").empty()) return 0;
    // A run that stopped before its cleanup leaves the folder: made again.
    if (mkdir(arguments[1], 0700) != 0 && errno != EEXIST) {
        std::perror(arguments[1]);
        return 1;
    }
    const std::string failed = MakeAgeFiles(arguments[1]);
    if (failed.empty()) return 0;
    std::fprintf(stderr, "%s\n", failed.c_str());
    return 1;
}
