// The time of one small text call, made many times in a row from one
// process, without Google Benchmark, so that it also builds for Windows and
// runs under Wine: small_call_timing [calls] [rounds]. Prints the median and
// the range of the rounds' times per call.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "corvanel_encrypt.h"

namespace {

// 14 bytes: one piece, one final encryption (or two with a marker).
constexpr const char* kText = "Meet me at 9pm";

double MicrosecondsPerCall(int calls)
{
    char cipherText[CORVANEL_ENCRYPT_TEXT_CAPACITY(14)] = {};
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) {
        cipherText[0] = 0;
        if (cEncryptText(kText, cipherText, "password", 0, 0) != 0) {
            std::fprintf(stderr, "cEncryptText failed\n");
            std::exit(1);
        }
    }
    const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / calls;
}

} // namespace

int main(int argc, char** argv)
{
    const int calls = argc > 1 ? std::atoi(argv[1]) : 200;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
    if (calls < 1 || rounds < 1) {
        std::fprintf(stderr, "usage: %s [calls] [rounds]\n", argv[0]);
        return 2;
    }
    MicrosecondsPerCall(1); // the container's first use, outside the timing
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) times.push_back(MicrosecondsPerCall(calls));
    std::sort(times.begin(), times.end());
    std::printf(
        "cEncryptText, 14 bytes: %.2f us per call (median of %d rounds of %d calls; range %.2f to %.2f)\n",
        times[times.size() / 2], rounds, calls, times.front(), times.back());
    return 0;
}
