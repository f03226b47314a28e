// OUTPUT as the tool writes it: the tool's own policies (an existing OUTPUT
// replaced only with --force, never the input itself, never a folder) on top
// of the library's destination files, which decide how each kind of file is
// written (the table of destinations in docs/destinations.md). "-" is standard output,
// written as the bytes come. The core writes into it as into any sink.
#pragma once

#include <cstdio>
#include <string>

#include "host_system.h"
#include "platform.h"
#include "sink.h"

class OutputFile final : public Sink {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // Unless committed, the file is left as it was, where the library could
    // keep it so.
    ~OutputFile();

    // Refuses an existing OUTPUT unless replace is set, a folder, and an
    // OUTPUT that is the input (input may be null). Reports and returns false
    // on failure.
    bool Open(const char* name, bool replace, const FileIdentity* input);

    // OUTPUT as messages name it.
    const std::string& Subject() const { return subject_; }
    bool IsTerminal() const;

    bool Accept(const std::uint8_t* bytes, std::size_t count) override;
    bool AcceptChunks(const std::uint8_t* bytes, std::size_t count, std::size_t chunkSize) override;
    // errno of the write that failed; 0 while none has.
    int WriteError() const { return writeError_; }

    // Writes out what the stream holds, so that the file has every byte so
    // far (to read it back, or to sync it). False, with errno, on failure.
    bool WriteOut();
    // The file being written, open for writing only.
    int Descriptor() const { return fileno(destination_.stream); }

    // Puts the finished file in place. Without replace it still refuses an
    // OUTPUT that appeared meanwhile. Reports and returns false on failure.
    bool Commit();

private:
    bool OpenStandardOutput(const FileIdentity* input);
    void ReportOpeningFailure(const char* name);

    std::string subject_;
    // OUTPUT named, as the destination holds it until the commit.
    FileNameChar endpointName_[kFileNameCapacity] = {};
    DestinationFile destination_; // OUTPUT named; standard output has only its stream
    bool standardOutput_ = false;
    bool replace_ = false;
    int writeError_ = 0;
};
