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

bool IsAgeFile(const InputFile& input)
{
    return input.Identity().regular && BeginsWithVersionLine(input.Descriptor());
}

AgeResult DecryptAgeFile(DescriptorAgeInput& ageInput, AgeOutput& plain, const SecretBuffer& password)
{
    // Two chunks' buffers: on the heap rather than the stack.
    const auto decryptor = std::make_unique<AgeDecryptor>(ageInput, plain);
    return decryptor->Run(reinterpret_cast<const std::uint8_t*>(password.Text()), password.Size());
}

// Takes the plaintext and keeps none of it.
class DiscardingAgeOutput final : public AgeOutput {
public:
    bool Write(const std::uint8_t*, std::size_t) override { return true; }
};

} // namespace

const bool kReadsAgeFiles = true;

bool DecryptsAsAgeFile(const InputFile& input, OutputFile& output, const SecretBuffer& password, int& status)
{
    if (!IsAgeFile(input)) return false;
    DescriptorAgeInput ageInput(input.Descriptor());
    AgeOutputFile plain(output);
    const AgeResult result = DecryptAgeFile(ageInput, plain, password);
    if (result != AgeResult::kOk) {
        ReportAgeFailure(result, input.Subject(), ageInput.ReadError(), output.Subject(), plain.WriteError());
        status = kExitFailure;
        return true;
    }
    status = output.Commit() ? kExitSuccess : kExitFailure;
    return true;
}

AgeCheck ChecksAsAgeFile(const InputFile& input, const SecretBuffer& password, std::string& why)
{
    if (!IsAgeFile(input)) return AgeCheck::kNotAgeFile;
    DescriptorAgeInput ageInput(input.Descriptor());
    DiscardingAgeOutput plain;
    const AgeResult result = DecryptAgeFile(ageInput, plain, password);
    if (result == AgeResult::kOk) return AgeCheck::kOpens;
    if (result == AgeResult::kInputFailed) {
        ReportAgeFailure(result, input.Subject(), ageInput.ReadError(), "", 0);
        return AgeCheck::kUnreadable;
    }
    why = AgeResultWords(result);
    return AgeCheck::kDoesNotOpen;
}
