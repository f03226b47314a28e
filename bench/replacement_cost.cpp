// What replacing an existing destination costs beside writing a new name,
// in alternated pairs of cDecryptFile calls (the quicker direction, where
// the file system's share shows most) on one folder (its file system
// decides): replacement_cost FOLDER [PAIRS_SMALL] [PAIRS_LARGE]. For 64 bytes
// and 64 MiB it prints the medians of both and the median and range of the
// pairs' ratios; the machine is shared and noisy, so only pairs compare.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "corvanel_encrypt.h"

namespace {

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// One call's time in microseconds; the destination exists or not as the
// caller left it.
void Call(decltype(&cDecryptFile) call, const std::string& source, std::string destination)
{
    if (call(source.c_str(), destination.data(), "replacement", 0, 0) == 0) return;
    std::fprintf(stderr, "no file made at %s\n", destination.c_str());
    std::exit(1);
}

double TimedCall(const std::string& source, const std::string& destination)
{
    const auto start = std::chrono::steady_clock::now();
    Call(cDecryptFile, source, destination);
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(end - start).count();
}

void Measure(const std::string& folder, const char* label, std::size_t size, int pairs)
{
    if (pairs <= 0) return;
    const std::string plain = folder + "/plain";
    const std::string source = folder + "/source";
    const std::string destination = folder + "/destination";
    {
        std::ofstream file(plain, std::ios::binary);
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i) bytes[i] = char((i * 2654435761u) >> 13);
        file.write(bytes.data(), std::streamsize(bytes.size()));
    }
    Call(cEncryptFile, plain, source);
    unlink(plain.c_str());
    std::vector<double> newName, replacing, ratios;
    const auto intoNewName = [&] {
        unlink(destination.c_str());
        return TimedCall(source, destination);
    };
    // The old file is the previous call's output, as a tool run again over
    // its own output finds it.
    const auto replacingOld = [&] { return TimedCall(source, destination); };
    TimedCall(source, destination);
    for (int pair = 0; pair < pairs; ++pair) {
        double fresh = 0, replaced = 0;
        if (pair % 2 == 0) {
            fresh = intoNewName();
            replaced = replacingOld();
        } else {
            replaced = replacingOld();
            fresh = intoNewName();
        }
        newName.push_back(fresh);
        replacing.push_back(replaced);
        ratios.push_back(replaced / fresh);
    }
    unlink(destination.c_str());
    unlink(source.c_str());
    std::printf("%-8s new name %12.1f us  replacing %12.1f us  ratio %5.2fx (pairs %.2f..%.2f, %d pairs)\n",
        label, Median(newName), Median(replacing), Median(ratios),
        *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()),
        pairs);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: %s FOLDER [PAIRS_SMALL] [PAIRS_LARGE]\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    Measure(folder, "64 B", 64, argc > 2 ? std::atoi(argv[2]) : 401);
    Measure(folder, "64 MiB", 64u << 20, argc > 3 ? std::atoi(argv[3]) : 15);
    return 0;
}
