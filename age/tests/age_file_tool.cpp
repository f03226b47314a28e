// age_file_tool encrypt|decrypt PASSPHRASE INPUT OUTPUT: an age file made or
// read by the framing alone, at the work factor migrate writes, so that age
// itself can be held against the framing alone on Windows.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "memory_streams.h"

namespace {

bool ReadWhole(const char* name, std::string& bytes)
{
    std::ifstream file(name, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad() && file.is_open();
}

bool WriteWhole(const char* name, const std::string& bytes)
{
    std::ofstream file(name, std::ios::binary);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(file.flush());
}

} // namespace

int main(int argc, char** argv)
{
    const bool encrypting = argc == 5 && std::strcmp(argv[1], "encrypt") == 0;
    const bool decrypting = argc == 5 && std::strcmp(argv[1], "decrypt") == 0;
    std::string input;
    if ((!encrypting && !decrypting) || !ReadWhole(argv[3], input)) {
        std::fputs("usage: age_file_tool encrypt|decrypt PASSPHRASE INPUT OUTPUT\n", stderr);
        return 2;
    }
    if (encrypting) return WriteWhole(argv[4], AgeFileOf(input, argv[2], kDefaultWorkFactor)) ? 0 : 1;
    const Decrypted decrypted = DecryptAgeFile(input, argv[2]);
    if (decrypted.result != AgeResult::kOk) {
        std::fputs("the age file does not open\n", stderr);
        return 1;
    }
    return WriteWhole(argv[4], decrypted.plain) ? 0 : 1;
}
