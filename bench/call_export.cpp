// One export called once from its own process, for whole-process timings
// and peak memory: call_export <function> <source> <destination> <password>.
#include <cstdio>
#include <cstring>

#include "corvanel_encrypt.h"

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s cEncryptFile|cDecryptFile source destination password\n", argv[0]);
        return 2;
    }
    const auto call = std::strcmp(argv[1], "cEncryptFile") == 0 ? cEncryptFile
        : std::strcmp(argv[1], "cDecryptFile") == 0             ? cDecryptFile
                                                                : nullptr;
    if (call == nullptr) {
        std::fprintf(stderr, "unknown function %s\n", argv[1]);
        return 2;
    }
    return call(argv[2], argv[3], argv[4], 0, 1);
}
