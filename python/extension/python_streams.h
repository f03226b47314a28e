// Python's binary file-like objects as the core's source and sink, so that a
// stream runs through the same transfer as a file. The core calls them
// without the interpreter lock; they take it only to call Python, once per
// buffer of kStreamBuffer bytes or more rather than once per chunk of the
// core's.
// An exception that Python raises fails the call with the library's read or
// write message, and is kept to be raised again once the call is over.
#pragma once

#include <pybind11/pybind11.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "sink.h"
#include "source.h"

constexpr std::size_t kStreamBuffer = 64 * 1024;
// What a sink hands on at once, at least, but at the end: each write takes
// the interpreter lock, which calls on other threads want too.
constexpr std::size_t kWriteBatch = 1024 * 1024;

// What a stream object raised, kept without the interpreter lock's help
// until the lock is held again.
class PythonFailure {
public:
    // Takes the exception Python has set; the lock is held.
    void Keep();
    bool Kept() const { return error_ != nullptr; }
    // Raises the kept exception as it was; the lock is held.
    [[noreturn]] void Raise();

private:
    std::unique_ptr<pybind11::error_already_set> error_;
};

// Reads through readinto where the object has it, else through read, a
// buffer at a time, and answers the core's reads from the buffer.
class PythonSource final : public Source {
public:
    // Raises TypeError for an object with neither method; the lock is held.
    explicit PythonSource(const pybind11::object& file);
    ~PythonSource();
    PythonSource(const PythonSource&) = delete;
    PythonSource& operator=(const PythonSource&) = delete;

    bool Read(std::uint8_t* bytes, std::size_t capacity, std::size_t& count, bool& last) override;
    PythonFailure& Failure() { return failure_; }

private:
    // Reads up to most bytes into into through the object, got telling how
    // many (0 at the end of the stream); false once the object raised.
    bool ReadInto(std::uint8_t* into, std::size_t most, std::size_t& got);
    // Refills the empty buffer; false once the object raised. held_ stays 0
    // at the end of the stream.
    bool Refill();

    pybind11::object readinto_;
    pybind11::object read_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t start_ = 0;
    std::size_t held_ = 0;
    bool ended_ = false;
    PythonFailure failure_;
};

// Writes through write, retrying the rest of a short write, in batches of at
// least kWriteBatch bytes. It holds back the last kStreamBuffer bytes it was
// given: a call that fails has handed on a beginning of its output that lacks
// at least those, and Finish hands them on once the call has succeeded.
class PythonSink final : public Sink {
public:
    // Raises TypeError for an object without write; the lock is held.
    explicit PythonSink(const pybind11::object& file);
    ~PythonSink();
    PythonSink(const PythonSink&) = delete;
    PythonSink& operator=(const PythonSink&) = delete;

    bool Accept(const std::uint8_t* bytes, std::size_t count) override;
    bool AcceptChunks(const std::uint8_t* bytes, std::size_t count, std::size_t chunkSize) override;
    // Writes what is held back; the lock is held. False once the object raised.
    bool Finish();
    PythonFailure& Failure() { return failure_; }

private:
    // Writes count bytes with the lock held; false once the object raised.
    bool Write(const std::uint8_t* bytes, std::size_t count);

    pybind11::object write_;
    std::unique_ptr<std::uint8_t[]> held_;
    std::size_t heldCount_ = 0;
    std::size_t heldMost_ = 0; // how far held_ was ever filled, to wipe that far
    PythonFailure failure_;
};
