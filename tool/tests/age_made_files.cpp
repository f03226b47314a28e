#include "age_made_files.h"

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "scratch_folder.h"
#include "seeded_bytes.h"
#include "tool_process.h"

namespace {

const std::vector<TerminalAnswer> kAnswers
    = {{"Enter passphrase (leave empty to autogenerate a secure one): ", kAgeMadePassphrase},
        {"Confirm passphrase: ", kAgeMadePassphrase}};

std::string Made(const std::string& folder, const std::vector<std::string>& arguments)
{
    const TerminalResult made = RunProgramOnTerminal("age", arguments, kAnswers, folder);
    return made.status == 0 ? "" : "age " + arguments[0] + " failed: " + made.screen;
}

AgeMadeFiles ReadFrom(const std::string& folder)
{
    return {
        ReadFile(folder + "/plain"), ReadFile(folder + "/binary.age"), ReadFile(folder + "/armoured.age")};
}

} // namespace

std::string MakeAgeFiles(const std::string& folder)
{
    WriteFile(folder + "/plain", RandomBytes(3'000'000, 41));
    std::string failed = Made(folder, {"-p", "-o", "binary.age", "plain"});
    if (failed.empty()) failed = Made(folder, {"-a", "-p", "-o", "armoured.age", "plain"});
    return failed;
}

const AgeMadeFiles& AgeMade()
{
    static const AgeMadeFiles files = [] {
        const char* made = std::getenv("CORVANEL_AGE_MADE_FILES");
        if (made != nullptr && access((std::string(made) + "/armoured.age").c_str(), R_OK) == 0)
            return ReadFrom(made);
        const ScratchFolder folder;
        const std::string failed = MakeAgeFiles(folder.Path());
        if (!failed.empty()) throw std::runtime_error(failed);
        return ReadFrom(folder.Path());
    }();
    return files;
}
