#include "age_file_proof.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include "age_decryptor.h"
#include "age_descriptor_streams.h"
#include "age_report.h"
#include "migrate_seam.h"
#include "migration_files.h"
#include "tool_messages.h"

bool PrintTaker::Write(const std::uint8_t* bytes, std::size_t count)
{
    print_.size += count;
    return digest_.Add(bytes, count);
}

bool PrintTaker::Finish(PlaintextPrint& print)
{
    print = print_;
    return digest_.Finish(print.digest);
}

bool ReadsBackAs(OutputFile& output, const FileKeySource& keys, PlaintextPrint expected)
{
    if (!output.WriteOut()) {
        ReportAbout(output.Subject(), PlainWords(errno), "");
        return false;
    }
    AfterAgeFileWritten(output.Descriptor(), expected.digest, sizeof expected.digest);
    const int reading = OpenToReadBack(output.Descriptor());
    if (reading < 0) {
        ReportAbout(output.Subject(), "could not be read back: " + PlainWords(errno), "");
        return false;
    }
    DescriptorAgeInput ageInput(reading);
    PrintTaker taker;
    const auto decryptor = std::make_unique<AgeDecryptor>(ageInput, taker);
    const AgeResult result = decryptor->Run(keys);
    CloseReadBack(reading);
    PlaintextPrint found;
    if (result != AgeResult::kOk || !taker.Finish(found)) {
        ReportAgeFailure(result, output.Subject(), ageInput.ReadError(), output.Subject(), 0);
        return false;
    }
    if (found.size != expected.size || std::memcmp(found.digest, expected.digest, sizeof found.digest) != 0) {
        ReportAbout(output.Subject(), "does not read back as the old file's plaintext", "");
        return false;
    }
    return true;
}
