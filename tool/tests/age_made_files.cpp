#include "age_made_files.h"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "scratch_folder.h"
#include "seeded_bytes.h"
#include "tool_process.h"

namespace {

const std::vector<TerminalAnswer> kAnswers
    = {{"Enter passphrase (leave empty to autogenerate a secure one): ", kAgeMadePassphrase},
        {"Confirm passphrase: ", kAgeMadePassphrase}};

const char* NameOf(AgeMadeForm form)
{
    return form == AgeMadeForm::kBinary ? "binary.age" : "armoured.age";
}

// Empty, or what failed.
std::string Make(const std::string& folder, AgeMadeForm form)
{
    std::vector<std::string> arguments = {"-p", "-o", NameOf(form), "plain"};
    if (form == AgeMadeForm::kArmoured) arguments.insert(arguments.begin(), "-a");
    const TerminalResult made = RunProgramOnTerminal("age", arguments, kAnswers, folder);
    return made.status == 0 ? "" : std::string("age failed to make ") + NameOf(form) + ": " + made.screen;
}

// The fixture's folder, or one of this process's own, which holds the
// plaintext from the start and each file once made.
const std::string& Folder()
{
    static const std::string folder = [] {
        const char* made = std::getenv("CORVANEL_AGE_MADE_FILES");
        if (made != nullptr && access((std::string(made) + "/plain").c_str(), R_OK) == 0)
            return std::string(made);
        static const ScratchFolder own;
        WriteFile(own / "plain", AgeMadePlain());
        return own.Path();
    }();
    return folder;
}

} // namespace

const std::string& AgeMadePlain()
{
    static const std::string plain = RandomBytes(3'000'000, 41);
    return plain;
}

const std::string& AgeMadeFile(AgeMadeForm form)
{
    static std::string files[2];
    std::string& file = files[form == AgeMadeForm::kBinary ? 0 : 1];
    if (file.empty()) {
        const std::string path = Folder() + "/" + NameOf(form);
        if (access(path.c_str(), R_OK) != 0) {
            const std::string failed = Make(Folder(), form);
            if (!failed.empty()) throw std::runtime_error(failed);
        }
        file = ReadFile(path);
    }
    return file;
}

std::string MakeAgeFiles(const std::string& folder)
{
    WriteFile(folder + "/plain", AgeMadePlain());
    std::string failed = Make(folder, AgeMadeForm::kBinary);
    if (failed.empty()) failed = Make(folder, AgeMadeForm::kArmoured);
    return failed;
}
