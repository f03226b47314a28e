// INPUT opened by the tool itself, so that a missing file, a folder or a
// refused permission is said in plain words, and "-" is standard input. The
// core then reads it straight from the file.
#pragma once

#include <cstdint>
#include <string>

#include "descriptor_source.h"
#include "host_system.h"
#include "open_folder.h"

class InputFile {
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    // Reports and returns false on failure. walkable: the subcommand takes
    // the files under a folder with -r, which the refusal of one then says.
    bool Open(const char* name, bool walkable = false);
    // name, a file a folder's walk found, as OpenFoundFile opens it.
    bool OpenFound(const char* name, const FileIdentity& seen);

    int Descriptor() const { return descriptor_; }
    // The bytes of INPUT, for the core to read.
    DescriptorSource& Bytes() { return bytes_; }
    // errno of the core's read that failed; 0 while none has.
    int ReadError() const { return bytes_.ReadError(); }
    // INPUT as messages name it.
    const std::string& Subject() const { return subject_; }
    const FileIdentity& Identity() const { return identity_; }
    // The bytes to come, as far as known beforehand (0 for a pipe).
    std::uint64_t Size() const { return identity_.size; }

private:
    // The checks and the reading that follow the opening of descriptor_.
    bool TakeOpened(bool walkable);
    // "INPUT: is a directory", and the way to take its files where there is one.
    bool ReportFolder(bool walkable) const;

    std::string subject_;
    FileIdentity identity_;
    int descriptor_ = -1;
    bool ownsDescriptor_ = false;
    DescriptorSource bytes_;
};
