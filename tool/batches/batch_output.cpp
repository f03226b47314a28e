#include "batch_output.h"

#include <cstring>

#include "open_folder.h"
#include "tool_messages.h"

namespace {

bool EndsIn(const std::string& name, const char* suffix)
{
    const std::size_t length = std::strlen(suffix);
    return name.size() > length && name.compare(name.size() - length, length, suffix) == 0;
}

} // namespace

BatchOutcome NameBatchOutput(const BatchInput& input, const char* suffix, bool encrypting,
    const char* outputFolder, std::string& output)
{
    if (encrypting && input.found && EndsIn(input.path, suffix)) {
        ReportFailure("%s: already ends in %s, skipped", input.path.c_str(), suffix);
        return BatchOutcome::kSkipped;
    }
    if (!encrypting && !EndsIn(input.path, suffix)) {
        if (!input.found) {
            ReportFailure("%s: does not end in %s", input.path.c_str(), suffix);
            return BatchOutcome::kFailed;
        }
        ReportFailure("%s: does not end in %s, skipped", input.path.c_str(), suffix);
        return BatchOutcome::kSkipped;
    }
    const std::string& from = outputFolder != nullptr ? input.relative : input.path;
    output = encrypting ? from + suffix : from.substr(0, from.size() - std::strlen(suffix));
    if (outputFolder != nullptr) output = std::string(outputFolder) + "/" + output;
    return BatchOutcome::kNamed;
}

bool MakeOutputFolders(const std::string& output)
{
    if (MakeFoldersTo(output.c_str())) return true;
    ReportSystemFailure(output.substr(0, output.find_last_of(kPathSeparators)).c_str());
    return false;
}
