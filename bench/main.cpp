// Runs the benchmarks, then sets each of our figures beside OpenSSL's from
// the same run: the machine is shared and noisy, so only ratios compare.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// The 48-byte pieces of the 1 MiB text (text_calls_bench.cpp).
constexpr double kTextPieces = (1 << 20) / 48.0;

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only for a terminal, as the library's own reporter does.
    RatioReporter()
        : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular)
    {
    }

    // Shows and keeps each benchmark's median when it is repeated, which a
    // burst of load on the machine moves least, else its one run.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        std::vector<Run> shown;
        for (const Run& run : runs) {
            const bool kept = run.repetitions > 1
                ? run.run_type == Run::RT_Aggregate && run.aggregate_name == "median"
                : run.run_type == Run::RT_Iteration;
            if (!kept) continue;
            shown.push_back(run);
            if (!run.error_occurred)
                seconds_[run.run_name.str()]
                    = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
    }

    // How many times faster ours is; nothing when either did not run.
    // theirsPerOurs: how many of our runs make one of theirs, where the two
    // do different amounts of work.
    void PrintSpeedup(const char* what, const std::string& ours, const std::string& theirs,
        const char* target, double theirsPerOurs = 1) const
    {
        const auto o = seconds_.find(ours), t = seconds_.find(theirs);
        if (o == seconds_.end() || t == seconds_.end()) return;
        std::printf("%-44s %10.3f us %10.3f us %7.2fx  (target %s)\n", what, o->second * 1e6, t->second * 1e6,
            t->second / (o->second * theirsPerOurs), target);
    }

private:
    std::map<std::string, double> seconds_;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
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
