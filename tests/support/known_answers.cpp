/*
 * Reads the table of known answers, one row of three hex columns to a line, into byte strings.
 * LoadKnownAnswers splits a row at white space and passes its columns to ParseColumn; a bad row or
 * an empty table throws, so no test passes for want of data.
 */
#include "known_answers.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

int DigitValue(char digit)
{
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    return -1;
}

} // namespace

bool ParseColumn(const std::string& column, std::string& bytes)
{
    bytes.clear();
    // Columns are split at white space, so an empty value needs a sign of its own.
    if (column == "-") return true;
    if (column.empty() || column.size() % 2 != 0) return false;
    for (std::size_t i = 0; i < column.size(); i += 2) {
        const int high = DigitValue(column[i]);
        const int low = DigitValue(column[i + 1]);
        if (high < 0 || low < 0) return false;
        // For example "a7" gives 10 * 16 + 7 = 167.
        bytes += char(high * 16 + low);
    }
    return true;
}

std::vector<KnownAnswer> LoadKnownAnswers()
{
    std::ifstream file(CORVANEL_KNOWN_ANSWERS);
    std::vector<KnownAnswer> answers;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream columns(line);
        std::string password, plaintext, ciphertext;
        KnownAnswer answer;
        if (!(columns >> password >> plaintext >> ciphertext) || !ParseColumn(password, answer.password)
            || !ParseColumn(plaintext, answer.plaintext) || !ParseColumn(ciphertext, answer.ciphertext))
            throw std::runtime_error("not a row of known answers: " + line);
        answers.push_back(answer);
    }
    // A file that could not be opened ends here as well, as its first getline fails.
    if (answers.empty()) throw std::runtime_error("no known answers found");
    return answers;
}
