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

BatchOutcome NameBatchOutput(
    const BatchInput& input, const BatchNaming& naming, const char* outputFolder, std::string& output)
{
    if (naming.taken != nullptr && !EndsIn(input.path, naming.taken)) {
        if (!input.found) {
            ReportFailure("%s: does not end in %s", input.path.c_str(), naming.taken);
            return BatchOutcome::kFailed;
        }
        ReportFailure("%s: does not end in %s, skipped", input.path.c_str(), naming.taken);
        return BatchOutcome::kSkipped;
    }
    if (*naming.added != 0 && input.found && EndsIn(input.path, naming.added)) {
        ReportFailure("%s: already ends in %s, skipped", input.path.c_str(), naming.added);
        return BatchOutcome::kSkipped;
    }
    const std::string& from = outputFolder != nullptr ? input.relative : input.path;
    output = naming.cutTaken ? from.substr(0, from.size() - std::strlen(naming.taken)) : from;
    output += naming.added;
    if (outputFolder != nullptr) output = std::string(outputFolder) + "/" + output;
    return BatchOutcome::kNamed;
}

bool MakeOutputFolders(const std::string& output)
{
    if (MakeFoldersTo(output.c_str())) return true;
    ReportSystemFailure(output.substr(0, output.find_last_of(kPathSeparators)).c_str());
    return false;
}
