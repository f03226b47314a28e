// An output file that appears under its name only once complete. The library
// empties a destination when it opens it; here it writes a temporary file
// beside OUTPUT instead, which is renamed to OUTPUT on success and removed on
// failure, so that a failed run neither destroys an existing file nor leaves
// a partial one.
#pragma once

#include <string>

class SafeOutput {
public:
    SafeOutput() = default;
    SafeOutput(const SafeOutput&) = delete;
    SafeOutput& operator=(const SafeOutput&) = delete;
    // Removes the temporary file unless Commit succeeded.
    ~SafeOutput();

    // Refuses an existing output unless replace is set, and an output that
    // is the input file (input may be null), then creates the temporary file.
    // Reports and returns false on failure.
    bool Begin(const char* outputName, bool replace, const char* inputName);

    // The name to give the library as its destination.
    char* TemporaryName() { return &temporaryName_[0]; }

    // Moves the finished file to its name. Without replace it still refuses
    // an OUTPUT that appeared meanwhile. Reports and returns false on failure.
    bool Commit();

private:
    std::string outputName_;
    std::string temporaryName_;
    bool replace_ = false;
    unsigned finalMode_ = 0;
};
