// Which layout an open INPUT has, told from its bytes as identify tells it.
#pragma once

#include "ciphertext_form.h"
#include "input_file.h"

// Reads input to its end, or as far as its form needs, into classifier.
// Reports and returns false when reading fails.
bool ClassifyInput(const InputFile& input, FormClassifier& classifier);
