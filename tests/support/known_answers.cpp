#include "known_answers.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "seeded_bytes.h"

std::vector<KnownAnswer> LoadKnownAnswers()
{
    std::ifstream file(CORVANEL_KNOWN_ANSWERS);
    std::vector<KnownAnswer> answers;
    std::string line;
    const auto field = [](const std::string& hex) { return hex == "-" ? std::string() : FromHex(hex); };
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream columns(line);
        std::string password, plaintext, ciphertext;
        columns >> password >> plaintext >> ciphertext;
        answers.push_back({field(password), field(plaintext), field(ciphertext)});
    }
    if (answers.empty()) throw std::runtime_error("no known answers found");
    return answers;
}
