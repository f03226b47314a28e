// The known answers of the platform's Base provider in
// tests/data/base-provider-rc2.txt, which its generator beside it printed.
#pragma once

#include <string>
#include <vector>

struct KnownAnswer {
    std::string password;
    std::string plaintext;
    std::string ciphertext;
};

// The bytes of one column of the file: lower-case hex, or '-' for none.
// False where the column is neither.
bool ParseColumn(const std::string& column, std::string& bytes);

// Password, plaintext and ciphertext of one final encryption each.
std::vector<KnownAnswer> LoadKnownAnswers();
