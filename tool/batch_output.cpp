#include "batch_output.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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
        std::fprintf(stderr, "corvanel: %s: already ends in %s, skipped\n", input.path.c_str(), suffix);
        return BatchOutcome::kSkipped;
    }
    if (!encrypting && !EndsIn(input.path, suffix)) {
        if (!input.found) {
            ReportFailure("%s: does not end in %s", input.path.c_str(), suffix);
            return BatchOutcome::kFailed;
        }
        std::fprintf(stderr, "corvanel: %s: does not end in %s, skipped\n", input.path.c_str(), suffix);
        return BatchOutcome::kSkipped;
    }
    const std::string& from = outputFolder != nullptr ? input.relative : input.path;
    output = encrypting ? from + suffix : from.substr(0, from.size() - std::strlen(suffix));
    if (outputFolder != nullptr) output = std::string(outputFolder) + "/" + output;
    return BatchOutcome::kNamed;
}

bool MakeOutputFolders(const std::string& output)
{
    for (std::size_t slash = output.find('/', 1); slash != std::string::npos;
         slash = output.find('/', slash + 1)) {
        const std::string folder = output.substr(0, slash);
        if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
            ReportSystemFailure(folder.c_str());
            return false;
        }
    }
    return true;
}
