#include "age_decryption.h"

#include <memory>
#include <vector>

#include "age_armour_input.h"
#include "age_decryptor.h"
#include "age_descriptor_streams.h"
#include "age_key_files.h"
#include "age_report.h"
#include "age_sizes.h"
#include "exit_status.h"
#include "file_key_source.h"
#include "tool_messages.h"

static_assert(sizeof kAgeVersionLine > sizeof kAgeFileStart
        && std::char_traits<char>::compare(kAgeVersionLine, kAgeFileStart, sizeof kAgeFileStart - 1) == 0,
    "the version line the framing writes begins as every age file does");

struct AgeIdentities {
    std::vector<X25519Identity> identities;
};

namespace {

// The bytes of INPUT as the age framing reads them.
class SourceAgeInput final : public AgeInput {
public:
    explicit SourceAgeInput(Source& bytes)
        : bytes_(bytes)
    {
    }
    bool Read(std::uint8_t* bytes, std::size_t capacity, std::size_t& count) override
    {
        count = 0;
        if (ended_) return true;
        return bytes_.Read(bytes, capacity, count, ended_);
    }

private:
    Source& bytes_;
    bool ended_ = false;
};

// Takes the plaintext and keeps none of it.
class DiscardingAgeOutput final : public AgeOutput {
public:
    bool Write(const std::uint8_t*, std::size_t) override { return true; }
};

// The age file's words for a failure: its armour, its version, or what the
// framing found.
std::string FailureWords(AgeResult result, const AgeArmourInput* armour)
{
    if (armour != nullptr && armour->Malformed()) return "damaged age armour";
    if (result == AgeResult::kNotAgeFile) return "an age file of a version other than v1, which is not read";
    return AgeResultWords(result);
}

// Decrypts the age file that bytes hold into plain; malformed armour or a
// read that failed end it as kInputFailed, the armour saying which.
AgeResult DecryptAgeFile(const InputStart& start, Source& bytes, AgeOutput& plain, const AgeKeys& keys,
    std::unique_ptr<AgeArmourInput>& armour)
{
    SourceAgeInput raw(bytes);
    AgeInput* input = &raw;
    if (start.BeginsAsArmour()) {
        armour = std::make_unique<AgeArmourInput>(raw);
        input = armour.get();
    }
    // Two chunks' buffers: on the heap rather than the stack.
    const auto decryptor = std::make_unique<AgeDecryptor>(*input, plain);
    if (keys.identities != nullptr) return decryptor->Run(IdentityKeys(keys.identities->identities));
    return decryptor->Run(
        PassphraseKey(reinterpret_cast<const std::uint8_t*>(keys.password->Text()), keys.password->Size()));
}

bool ArmourFailed(const std::unique_ptr<AgeArmourInput>& armour)
{
    return armour != nullptr && armour->Malformed();
}

} // namespace

const bool kReadsAgeFiles = true;

std::shared_ptr<const AgeIdentities> ReadAgeIdentities(const char* name)
{
    auto read = std::make_shared<AgeIdentities>();
    if (!ReadIdentityFile(name, read->identities)) return nullptr;
    return read;
}

bool DecryptsAsAgeFile(const InputFile& input, const InputStart& start, Source& bytes, OutputFile& output,
    const AgeKeys& keys, int& status)
{
    if (!start.BeginsAsAgeFile()) return false;
    std::unique_ptr<AgeArmourInput> armour;
    AgeOutputFile plain(output);
    const AgeResult result = DecryptAgeFile(start, bytes, plain, keys, armour);
    status = kExitFailure;
    if (result == AgeResult::kOk)
        status = output.Commit() ? kExitSuccess : kExitFailure;
    else if (ArmourFailed(armour)
        || (result != AgeResult::kInputFailed && result != AgeResult::kOutputFailed))
        ReportAbout(input.Subject(), FailureWords(result, armour.get()), "");
    else
        ReportAgeFailure(result, input.Subject(), input.ReadError(), output.Subject(), plain.WriteError());
    return true;
}

AgeCheck ChecksAsAgeFile(
    const InputFile& input, const InputStart& start, Source& bytes, const AgeKeys& keys, std::string& why)
{
    if (!start.BeginsAsAgeFile()) return AgeCheck::kNotAgeFile;
    std::unique_ptr<AgeArmourInput> armour;
    DiscardingAgeOutput plain;
    const AgeResult result = DecryptAgeFile(start, bytes, plain, keys, armour);
    if (result == AgeResult::kOk) return AgeCheck::kOpens;
    if (result == AgeResult::kInputFailed && !ArmourFailed(armour)) {
        ReportAgeFailure(result, input.Subject(), input.ReadError(), "", 0);
        return AgeCheck::kUnreadable;
    }
    why = FailureWords(result, armour.get());
    return AgeCheck::kDoesNotOpen;
}
