// The signals that ask the tool to end (INT, TERM, HUP, QUIT), held back
// while an output is put in place: a replacement is linked under a name of
// its own and renamed over the old file, and ending between the two would
// leave that name, with a whole copy of the output, beside it. Held back,
// a signal takes its usual effect once the output is in place or not. On
// Windows the same holds for Ctrl+C, Ctrl+Break and a closing console.
#pragma once

// One at a time in each thread; each thread keeps the mask it had before.
class HeldSignals {
public:
    HeldSignals();
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;
    ~HeldSignals();
};
