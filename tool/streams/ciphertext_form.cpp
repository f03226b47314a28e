#include "ciphertext_form.h"

FormClassifier::ArmourTrial::ArmourTrial(TextForm form)
    : form(form)
    , reader(form)
{
}

FormClassifier::FormClassifier()
    : hex_(TextForm::kHex)
    , base64_(TextForm::kBase64)
{
}

void FormClassifier::Try(ArmourTrial& trial, const char* bytes, std::size_t count)
{
    if (!trial.valid) return;
    std::string decoded;
    trial.valid = trial.reader.Add(bytes, count, decoded);
    trial.decoded += decoded.size();
}

void FormClassifier::Add(const char* bytes, std::size_t count)
{
    raw_.Add(reinterpret_cast<const std::uint8_t*>(bytes), count);
    Try(hex_, bytes, count);
    Try(base64_, bytes, count);
}

FormVerdict FormClassifier::Finish()
{
    FormVerdict verdict;
    const LayoutVerdict raw = raw_.Finish();
    verdict.kind = raw.kind;
    verdict.reason = raw.reason;
    if (raw.kind == CiphertextLayout::kAgeFile) return verdict;
    // Hex digits are base64 digits too: a text of hex digits alone is hex.
    for (ArmourTrial* trial : {&hex_, &base64_}) {
        if (!trial->valid) continue;
        trial->valid = trial->reader.Finish();
        if (!trial->valid || trial->decoded == 0 || trial->decoded % kCipherBlock != 0) continue;
        verdict.kind = CiphertextLayout::kStream;
        verdict.armour = trial->form;
        verdict.reason
            = std::string(FormName(trial->form)) + " lines of " + std::to_string(trial->decoded) + " bytes";
        return verdict;
    }
    return verdict;
}

std::string VerdictWords(const FormVerdict& verdict)
{
    const std::string armour = verdict.armour == TextForm::kRaw ? "" : "armoured ";
    // A zero byte only rules the piece form out: any file of whole blocks
    // may hold one.
    if (verdict.kind == CiphertextLayout::kStream)
        return armour + LayoutName(verdict.kind) + ", or not a ciphertext of ours";
    return armour + LayoutName(verdict.kind);
}
