// A sealed in-memory copy of an input file, for the operations whose output
// text the tool sizes from the input's size: a file that grew between the
// sizing and the library's reading would overrun the text. The copy can
// neither grow nor shrink, and pipes and devices get a size too.
#pragma once

#include <cstdint>
#include <string>

class InputSnapshot {
public:
    InputSnapshot() = default;
    InputSnapshot(const InputSnapshot&) = delete;
    InputSnapshot& operator=(const InputSnapshot&) = delete;
    ~InputSnapshot();

    // Copies all of input ("-": standard input). Reports and returns false
    // on failure.
    bool Take(const char* input);

    // The copy, positioned at its start.
    int Rewound() const;
    std::uint64_t Size() const { return size_; }
    // The input as messages name it.
    const std::string& Subject() const { return subject_; }

private:
    int copy_ = -1;
    std::string subject_;
    std::uint64_t size_ = 0;
};
