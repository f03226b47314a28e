// The files of a batch worked on by several threads at once. Each file's
// lines (its messages and results) are held while it is worked on and
// written whole, in the batch's order, once every file before it is
// written. A failure of one file is that file's alone. A request to end
// (Ctrl-C) starts no other file: those being worked on are finished (put in
// place, or discarded on failure) and their lines written, then the tool
// ends as asked.
#pragma once

#include <cstddef>
#include <functional>

// The number of processors, at least 1.
unsigned ProcessorCount();

// Runs work(i) for every i below count, in order; with jobs 1 on this
// thread alone, exactly as a loop would.
void RunFilesInParallel(std::size_t count, unsigned jobs, const std::function<void(std::size_t)>& work);
