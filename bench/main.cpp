// Runs the benchmarks, then sets each of our figures beside OpenSSL's from
// the same run: the machine is shared and noisy, so only ratios compare, and
// they come from alternated rounds: the repetitions of all benchmarks run
// interleaved in a random order, and each ratio is taken round by round,
// its median given with its range, the ratio of CPU times beside it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// The 48-byte pieces of the 1 MiB text (text_calls_bench.cpp).
constexpr double kTextPieces = (1 << 20) / 48.0;

struct Rounds {
    std::vector<double> wall, cpu; // seconds an iteration, one a round
};

struct Spread {
    double median, lowest, highest;
};

Spread SpreadOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.front(), values.back()};
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only for a terminal, as the library's own reporter does.
    RatioReporter()
        : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular)
    {
    }

    // Shows each benchmark's median when it is repeated, which a burst of
    // load on the machine moves least, else its one run; keeps every round.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        std::vector<Run> shown;
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                Rounds& rounds = rounds_[run.run_name.str()];
                const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
                rounds.wall.push_back(run.GetAdjustedRealTime() / unit);
                rounds.cpu.push_back(run.GetAdjustedCPUTime() / unit);
            }
            const bool kept = run.repetitions > 1
                ? run.run_type == Run::RT_Aggregate && run.aggregate_name == "median"
                : run.run_type == Run::RT_Iteration;
            if (kept) shown.push_back(run);
        }
        if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
    }

    // How many times faster ours is, round by round; nothing when either did
    // not run. theirsPerOurs: how many of our runs make one of theirs, where
    // the two do different amounts of work.
    void PrintSpeedup(const char* what, const std::string& ours, const std::string& theirs,
        const char* target, double theirsPerOurs = 1) const
    {
        const auto o = rounds_.find(ours), t = rounds_.find(theirs);
        if (o == rounds_.end() || t == rounds_.end()) return;
        const std::size_t n = std::min(o->second.wall.size(), t->second.wall.size());
        std::vector<double> wall, cpu;
        for (std::size_t i = 0; i < n; ++i) {
            wall.push_back(t->second.wall[i] / (o->second.wall[i] * theirsPerOurs));
            cpu.push_back(t->second.cpu[i] / (o->second.cpu[i] * theirsPerOurs));
        }
        const Spread ratio = SpreadOf(wall);
        std::printf("%-44s %10.3f us %10.3f us %7.2fx (%.2f to %.2f), cpu %.2fx  (target %s)\n", what,
            SpreadOf(o->second.wall).median * 1e6, SpreadOf(t->second.wall).median * 1e6, ratio.median,
            ratio.lowest, ratio.highest, SpreadOf(cpu).median, target);
    }

private:
    std::map<std::string, Rounds> rounds_;
};

} // namespace

int main(int argc, char** argv)
{
    // Rounds interleaved unless the command line says otherwise.
    std::vector<char*> arguments(argv, argv + argc);
    char interleaved[] = "--benchmark_enable_random_interleaving=true";
    const bool chosen = std::any_of(arguments.begin(), arguments.end(),
        [](const char* argument) { return std::strstr(argument, "random_interleaving") != nullptr; });
    if (!chosen) arguments.insert(arguments.begin() + 1, interleaved);
    int count = int(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-44s %13s %13s %8s\n", "ours vs OpenSSL, same run", "ours", "OpenSSL", "speedup");
    reporter.PrintSpeedup(
        "CBC encrypt, 1000-byte chunk", "CbcEncryptChunk/1000", "OpenSslChunk/encrypt/1000", "-");
    reporter.PrintSpeedup("CBC decrypt, 1000-byte chunk, two blocks", "CbcDecryptChunk/two_blocks/1000",
        "OpenSslChunk/decrypt/1000", "-");
    reporter.PrintSpeedup("CBC decrypt, 1000-byte chunk, SIMD lanes", "CbcDecryptChunk/simd_lanes/1000",
        "OpenSslChunk/decrypt/1000", "-");
    reporter.PrintSpeedup("CBC decrypt, 1000-byte chunk, AVX-512 lanes", "CbcDecryptChunk/avx512_lanes/1000",
        "OpenSslChunk/decrypt/1000", "-");
    reporter.PrintSpeedup(
        "cEncryptText 1 MiB vs low-level pieces", "EncryptText1MiB", "LowLevelEncryptPieces1MiB", ">= 25x");
    // The lanes alone encrypt 128 pieces a call and nothing else: how many
    // times the text's time per piece is theirs.
    reporter.PrintSpeedup("lanes alone vs cEncryptText 1 MiB, per piece",
        "CbcEncryptMessages/avx512_lanes/128", "EncryptText1MiB", "<= 1.5x", kTextPieces / 128);
    reporter.PrintSpeedup(
        "cEncryptText 1 MiB vs same pieces", "EncryptText1MiB", "OpenSslEncryptPieces1MiB", ">= 1.6x");
    reporter.PrintSpeedup("cEncryptText 1 MiB vs one message a piece", "EncryptText1MiB",
        "OpenSslEncryptMessages1MiB", ">= 1.6x");
    reporter.PrintSpeedup(
        "cDecryptText 1 MiB vs low-level windows", "DecryptText1MiB", "LowLevelDecryptPieces1MiB", ">= 8x");
    reporter.PrintSpeedup(
        "cDecryptText 1 MiB vs 56-byte messages", "DecryptText1MiB", "OpenSslDecryptPieces1MiB", ">= 3x");
    reporter.PrintSpeedup(
        "cEncryptText 14 bytes vs MD5+context+encrypt", "SmallEncryptText", "OpenSslSmallEncrypt", ">= 2x");
    reporter.PrintSpeedup(
        "cEncryptText 14 bytes vs low-level calls", "SmallEncryptText", "LowLevelSmallEncrypt", ">= 1.15x");
    reporter.PrintSpeedup(
        "cDecryptText 14 bytes vs low-level calls", "SmallDecryptText", "LowLevelSmallDecrypt", ">= 1.15x");
    reporter.PrintSpeedup("  same, OpenSSL naming algorithms per call", "SmallEncryptText",
        "OpenSslSmallEncryptNamingAlgorithms", "-");
    benchmark::Shutdown();
    return 0;
}
