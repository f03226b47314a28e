// Where OUTPUT's bytes go, so that a failed run neither destroys an existing
// file nor leaves a partial one, and a run ended by any signal, kill -9
// included, leaves nothing beside OUTPUT.
//   - "-" is standard output, written directly.
//   - A symbolic link is followed: the file it names is replaced, the link
//     stays.
//   - A file that is not regular (a FIFO, a device) is written directly, in
//     order: there is nothing to replace.
//   - A regular or new file is written into an unnamed file in its folder,
//     which gets OUTPUT's name only once complete. Where the file system has
//     no unnamed files, a named temporary stands in, removed on failure and
//     on the signals that can be caught.
#pragma once

#include <sys/stat.h>

#include <string>

class OutputDestination {
public:
    OutputDestination() = default;
    OutputDestination(const OutputDestination&) = delete;
    OutputDestination& operator=(const OutputDestination&) = delete;
    // Unless committed, the unfinished file goes.
    ~OutputDestination();

    // Refuses an existing OUTPUT unless replace is set, a folder, and an
    // OUTPUT that is the input (input may be null). Reports and returns false
    // on failure.
    bool Open(const char* name, bool replace, const struct stat* input);

    int Descriptor() const { return descriptor_; }
    // OUTPUT as messages name it.
    const std::string& Subject() const { return subject_; }
    bool IsTerminal() const;

    // Puts the finished file in place. Without replace it still refuses an
    // OUTPUT that appeared meanwhile. Reports and returns false on failure.
    bool Commit();

private:
    bool OpenUnnamed(const std::string& folder, unsigned mode);
    bool OpenNamedTemporary(const std::string& folder, unsigned mode);
    bool LinkUnnamed();

    std::string subject_;
    std::string target_; // the regular file to put in place; empty: written directly
    std::string temporary_; // a named temporary, when the file system has no unnamed files
    int descriptor_ = -1;
    bool replace_ = false;
    bool ownsDescriptor_ = false;
};
