// The command line: usage errors (exit status 2), --help and --version.
#include <gtest/gtest.h>

#include "scratch_folder.h"
#include "tool_process.h"

namespace {

TEST(Usage, WrongCommandLinesExitWithStatusTwoAndAUsageLine)
{
    const struct {
        std::vector<std::string> arguments;
        std::string reason;
    } cases[] = {
        {{}, "a subcommand is needed"},
        {{"frobnicate"}, "unknown subcommand frobnicate"},
        {{"encrypt", "--pass", "pass:pw", "in"}, "1 operand given: INPUT and OUTPUT are needed"},
        {{"decrypt", "--pass", "pass:pw", "in", "out", "more"},
            "3 operands given: INPUT and OUTPUT are needed"},
        {{"encrypt", "--to-text", "--pass", "pass:pw", "in", "out"}, "--to-text takes one INPUT"},
        {{"encrypt", "--bogus", "--pass", "pass:pw", "in", "out"}, "unknown option --bogus"},
        {{"encrypt", "in", "out", "--pass"}, "missing value of --pass"},
        {{"encrypt", "--pass", "password", "in", "out"},
            "--pass takes pass:PW, env:VAR, file:PATH, fd:N or stdin"},
        {{"encrypt", "--pass", "fd:three", "in", "out"}, "--pass takes"},
        {{"encrypt", "--pass", "env:", "in", "out"}, "--pass takes"},
        {{"decrypt", "--to-text", "--hex", "--pass", "pass:pw", "in"},
            "--hex and --base64 apply to encrypt --to-text, or with --armor"},
        {{"encrypt", "--to-text", "--armor", "--pass", "pass:pw", "in"},
            "--suffix and --armor apply to files"},
        {{"encrypt", "--suffix", ".enc", "--pass", "pass:pw", "a", "-"}, "--suffix names files"},
        {{"decrypt", "--suffix", "", "--pass", "pass:pw", "a"}, "--suffix needs a SUFFIX"},
        {{"encrypt", "--suffix", ".enc", "--pass", "pass:pw"}, "--suffix needs at least one INPUT"},
        {{"encrypt", "-o", "out", "--pass", "pass:pw", "in"}, "-o applies to encrypt-text and decrypt-text"},
        {{"encrypt-text", "--hex", "--base64", "--pass", "pass:pw", "t"},
            "--hex and --base64 exclude each other"},
        {{"encrypt-text", "--to-text", "--pass", "pass:pw", "t"}, "--to-text applies to encrypt and decrypt"},
        {{"encrypt-text", "--pass", "pass:pw", "one", "two"}, "one TEXT at most"},
        {{"decrypt-text", "--armor", "--pass", "pass:pw", "t"},
            "--armor, --suffix, -r and --output-dir apply to"},
        {{"encrypt", "-r", "--pass", "pass:pw", "in", "out"}, "-r and --output-dir go with --suffix SUFFIX"},
        {{"decrypt", "--output-dir", "d", "--pass", "pass:pw", "in", "out"},
            "-r and --output-dir go with --suffix SUFFIX"},
        {{"decrypt", "--output-dir", "", "--suffix", ".enc", "--pass", "pass:pw", "in"},
            "--output-dir needs a DIR"},
        {{"decrypt-text", "-r", "--pass", "pass:pw", "t"}, "--armor, --suffix, -r and --output-dir apply to"},
        {{"encrypt-text", "--base64", "-o", "out", "--pass", "pass:pw", "t"},
            "-o FILE receives the raw ciphertext"},
        {{"encrypt-text", "--pass", "stdin"}, "--pass stdin needs TEXT on the command line"},
        {{"decrypt-text", "--pass", "stdin", "-"}, "--pass stdin needs TEXT on the command line"},
        {{"encrypt", "--pass", "stdin", "-", "out"}, "--pass stdin needs INPUT other than '-'"},
        {{"decrypt", "--to-text", "--pass", "stdin", "-"}, "--pass stdin needs INPUT other than '-'"},
        {{"encrypt", "in", "out"}, "no --pass given and no terminal to ask for the password"},
        {{"encrypt-text", "t"}, "no --pass given and no terminal"},
        {{"migrate", "--pass", "pass:pw"}, "at least one INPUT is needed"},
        {{"migrate", "--pass", "pass:pw", "-"}, "migrate works on named files"},
        {{"migrate", "--pass", "pass:pw", "--work-factor", "9", "in"},
            "--work-factor takes a whole number from 10 to 22"},
        {{"migrate", "--pass", "pass:pw", "--work-factor", "23", "in"}, "--work-factor takes"},
        {{"migrate", "--pass", "pass:pw", "--work-factor", "18x", "in"}, "--work-factor takes"},
        {{"migrate", "--pass", "pass:pw", "--form", "text", "in"}, "--form takes stream or piece"},
        {{"migrate", "--pass", "pass:pw", "--armor", "in"},
            "--to-text, --armor, --hex, --base64 and -o do not apply"},
        {{"migrate", "--pass", "pass:pw", "-r", "folder"}, "-r goes with --suffix SUFFIX"},
        {{"migrate", "--pass", "pass:pw", "--suffix", "", "in"}, "--suffix needs a SUFFIX"},
        {{"migrate", "--pass", "stdin", "--new-pass", "stdin", "in"}, "--pass stdin and --new-pass stdin"},
        {{"migrate", "--pass", "pass:pw", "--new-pass", "secret", "in"}, "--new-pass takes pass:PW"},
        {{"migrate", "in"}, "no --pass given and no terminal"},
        {{"encrypt", "--remove", "--pass", "pass:pw", "in", "out"},
            "--new-pass, --work-factor, --remove, --recipient and --recipients-file apply to migrate"},
        {{"encrypt", "--form", "piece", "--pass", "pass:pw", "in", "out"},
            "--form applies to decrypt, check and migrate"},
        {{"decrypt", "--form", "text", "--pass", "pass:pw", "in", "out"}, "--form takes stream or piece"},
        {{"decrypt", "--work-factor", "12", "--pass", "pass:pw", "in", "out"}, "--new-pass, --work-factor"},
        {{"identify", "--pass", "pass:pw", "f"}, "identify needs no password"},
        {{"identify", "--password-encoding", "cp1252", "f"}, "identify needs no password"},
        {{"identify", "--armor", "f"}, "identify takes FILEs, --identity and -q only"},
        {{"identify"}, "identify needs at least one FILE"},
        {{"identify", "--work-factor", "12", "f"},
            "--new-pass, --work-factor, --remove, --recipient and --recipients-file apply to migrate"},
        {{"identify", "--form", "stream", "f"}, "--form applies to decrypt, check and migrate"},
        {{"check", "--pass", "pass:pw"}, "check needs at least one FILE"},
        {{"check", "--force", "--pass", "pass:pw", "f"},
            "check takes FILEs, --pass, --password-encoding, --form, --identity, -j and -q only"},
        {{"check", "--pass", "stdin", "f", "-"}, "--pass stdin needs FILEs other than '-'"},
        {{"check", "f"}, "no --pass given and no terminal"},
    };
    for (const auto& each : cases) {
        ScratchFolder folder;
        ToolRequest request {each.arguments};
        request.folder = folder.Path();
        const ToolResult result = RunTool(request);
        const std::string shown = testing::PrintToString(each.arguments);
        EXPECT_EQ(result.status, 2) << shown;
        EXPECT_EQ(result.standardError.rfind("corvanel: " + each.reason, 0), 0u)
            << shown << result.standardError;
        EXPECT_NE(result.standardError.find("\nusage: corvanel "), std::string::npos) << shown;
        EXPECT_EQ(result.standardOutput, "") << shown;
        EXPECT_TRUE(folder.Names().empty()) << shown;
    }
}

TEST(Usage, EverySubcommandHasItsHelp)
{
    for (const std::string subcommand : {"encrypt", "decrypt", "encrypt-text", "decrypt-text"}) {
        const ToolResult result = RunTool({{subcommand, "--help"}});
        EXPECT_EQ(result.status, 0) << subcommand;
        EXPECT_EQ(result.standardOutput.rfind("usage: corvanel " + subcommand + " ", 0), 0u)
            << result.standardOutput;
        EXPECT_NE(result.standardOutput.find("--pass SRC"), std::string::npos) << subcommand;
        EXPECT_EQ(result.standardError, "");
    }
    const ToolResult overall = RunTool({{"--help"}});
    EXPECT_EQ(overall.status, 0);
    for (const std::string form :
        {"encrypt [OPTIONS] --to-text", "decrypt [OPTIONS] --to-text", "encrypt-text", "decrypt-text"})
        EXPECT_NE(overall.standardOutput.find("corvanel " + form), std::string::npos) << form;
}

TEST(Usage, VersionIsTheProjects)
{
    for (const std::vector<std::string>& arguments :
        {std::vector<std::string> {"--version"}, {"-V"}, {"encrypt", "-V"}}) {
        const ToolResult result = RunTool({arguments});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.standardOutput, std::string("corvanel ") + CORVANEL_VERSION + "\n");
    }
}

// The format's weakness is said where a user looks first.
TEST(Usage, HelpSaysTheFormatIsWeak)
{
    for (const std::vector<std::string>& arguments :
        {std::vector<std::string> {"--help"}, {"-h"}, {"encrypt", "-h"}, {"decrypt-text", "--help"}}) {
        const ToolResult result = RunTool({arguments});
        EXPECT_EQ(result.status, 0);
        EXPECT_NE(result.standardOutput.find("40-bit keys and no integrity check"), std::string::npos)
            << testing::PrintToString(arguments);
    }
}

} // namespace
