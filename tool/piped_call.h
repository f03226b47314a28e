// One library call with a file destination (and perhaps a file source)
// whose files are pipes the tool serves: the library writes into a pipe the
// tool empties into OUTPUT, and reads from a pipe the tool fills from INPUT.
// So the tool streams from and to anything, in constant memory, takes armour
// off and puts it on, and knows which side failed: reading INPUT, writing
// OUTPUT, or the library's own work.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "corvanel_encrypt.h"
#include "secret_buffer.h"
#include "text_forms.h"

using FileDestinationCall = int32_t(CORVANEL_CALL*)(const char*, char*, const char*, int32_t, int32_t);

// Takes the bytes the library wrote, in order. False when they could not be
// taken, with errno saying why.
using ByteSink = std::function<bool(const char* bytes, std::size_t count)>;

struct PipedSource {
    const char* text = nullptr; // a text source, given to the library as it is
    int descriptor = -1; // otherwise a file source, read from here
    TextForm armour = TextForm::kRaw; // the file source's armour, taken off on the way
    std::uint64_t size = 0; // the file source's size, for a progress display; 0: unknown
};

struct PipedOutcome {
    bool libraryFailed = false;
    int readError = 0; // errno of reading the file source
    bool notArmour = false; // the file source was not in its armour's form
    int writeError = 0; // errno of the sink
    std::string libraryMessage; // the library's own words on its failure
    bool Succeeded() const { return !libraryFailed && readError == 0 && !notArmour && writeError == 0; }
};

// Runs call, putting armour on the destination's bytes on their way to
// sink unless destinationArmour is raw.
PipedOutcome RunPipedCall(FileDestinationCall call, const PipedSource& source, TextForm destinationArmour,
    const ByteSink& sink, const SecretBuffer& password);

// A sink that writes to a descriptor.
ByteSink DescriptorSink(int descriptor);
