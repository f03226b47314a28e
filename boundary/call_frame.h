// The frame every export runs in: set up the arguments and endpoints, make
// the key, run the transfer, then close, release, wipe and report. Nothing
// the core throws leaves the frame: it fails the call with a message of its
// own, so that neither the exports nor the Python module's entry end their
// host.
#pragma once

#include <cstddef>
#include <cstdint>

#include "interruption.h"
#include "operation.h"
#include "sink.h"
#include "source.h"
#include "status.h"

std::int32_t RunOperation(const Operation& operation, const char* source, char* destination,
    const char* password, std::int32_t showErrors) noexcept;

// For hosts built with the library's sources that report failures themselves:
// the same frame, which shows nothing and copies the call's message (empty on
// success) into message. A text destination holds at most capacity bytes,
// terminator included; a result that would not fit fails the call. Where an
// interruption is given, the call asks it on the way and stops when it says
// so.
void RunOperationForHost(const Operation& operation, const char* source, char* destination,
    std::size_t capacity, const char* password, wchar_t (&message)[kStatusCapacity],
    Interruption* interruption = nullptr) noexcept;

// What a face built on the core (the tool, the Python module) brings to a
// call in place of file names: the bytes of a file source, and where the
// bytes of a file destination go. The text endpoints are as the exports take
// them, a text destination with its capacity stated.
struct HostEndpoints {
    Source* source = nullptr; // a file source
    const char* text = nullptr; // a text source
    Sink* destination = nullptr; // a file destination
    char* outputText = nullptr; // a text destination
    std::size_t capacity = 0; // of outputText, terminator included
    Interruption* interruption = nullptr; // asked on the way where given
};

// The same frame over those endpoints, for the operation's kinds of source
// and destination; it shows nothing and copies the call's message (empty on
// success) into message. A null endpoint that the operation needs fails the
// call as a missing argument does. The face opens, finishes and closes its
// endpoints itself: a sink's bytes are only handed on, never committed.
void RunOperationOnEndpoints(const Operation& operation, const HostEndpoints& endpoints, const char* password,
    wchar_t (&message)[kStatusCapacity]) noexcept;
