#include "age_decryption.h"

#include <unistd.h>

#include <cstring>
#include <memory>

#include "age_decryptor.h"
#include "age_descriptor_streams.h"
#include "age_report.h"
#include "age_sizes.h"
#include "exit_status.h"

namespace {

// The version line and its line feed, read where they stand without moving
// the descriptor's position.
bool BeginsWithVersionLine(int descriptor)
{
    constexpr std::size_t kLineSize = sizeof kAgeVersionLine;
    char start[kLineSize];
    if (pread(descriptor, start, kLineSize, 0) != ssize_t(kLineSize)) return false;
    return std::memcmp(start, kAgeVersionLine, kLineSize - 1) == 0 && start[kLineSize - 1] == '\n';
}

} // namespace

bool DecryptsAsAgeFile(const InputFile& input, OutputFile& output, const SecretBuffer& password, int& status)
{
    if (!input.Identity().regular || !BeginsWithVersionLine(input.Descriptor())) return false;
    DescriptorAgeInput ageInput(input.Descriptor());
    AgeOutputFile plain(output);
    // Two chunks' buffers: on the heap rather than the stack.
    const auto decryptor = std::make_unique<AgeDecryptor>(ageInput, plain);
    const AgeResult result
        = decryptor->Run(reinterpret_cast<const std::uint8_t*>(password.Text()), password.Size());
    if (result != AgeResult::kOk) {
        ReportAgeFailure(result, input.Subject(), ageInput.ReadError(), output.Subject(), plain.WriteError());
        status = kExitFailure;
        return true;
    }
    status = output.Commit() ? kExitSuccess : kExitFailure;
    return true;
}
