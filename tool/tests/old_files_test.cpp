// Files that hosts made years ago: which layout each has, without the
// password; passwords in a code page; outputs people point at /dev/null or
// cut short with head.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "ciphertext_fixtures.h"
#include "scratch_folder.h"
#include "seeded_bytes.h"
#include "tool_process.h"

namespace {

const std::string kPassword = "old-secret";

// A text of length bytes without zero bytes, with runs of 0xA7, the marker
// byte, across the places where the piece format would cut it.
std::string TextWithMarkerRuns(std::size_t length, std::uint32_t seed)
{
    std::string text = RandomBytes(length, seed, 1);
    for (std::size_t cut = 48; cut < length + 2; cut += 48)
        for (std::size_t i = cut - 2; i < cut + 2 && i < length; ++i) text[i] = '\xa7';
    return text;
}

struct NamedFile {
    std::string name;
    std::string bytes;
    std::string kind;
};

std::vector<NamedFile> FilesOfEveryKind()
{
    std::string plaintext;
    std::vector<NamedFile> files = {
        {"stream-1000", StreamCiphertext(RandomBytes(1000, 1), kPassword), "stream form"},
        {"stream-8-zero-free", ZeroFreeStreamCiphertext(5, 2, kPassword, plaintext), "either form"},
        {"stream-56-zero-free", ZeroFreeStreamCiphertext(50, 3, kPassword, plaintext), "either form"},
        {"stream-112-zero-free", ZeroFreeStreamCiphertext(110, 4, kPassword, plaintext), "either form"},
        {"piece-48", PieceCiphertext(TextWithMarkerRuns(48, 5), kPassword), "either form"},
        {"piece-49", PieceCiphertext(TextWithMarkerRuns(49, 6), kPassword), "either form"},
        {"piece-4000", PieceCiphertext(TextWithMarkerRuns(4000, 7), kPassword), "piece form"},
        // Around the length from which a missing zero byte proves the
        // piece form; the bytes are the layouts' own, without a password.
        {"zero-free-3528", RandomBytes(3528, 8, 1), "either form"},
        {"zero-free-3536", RandomBytes(3536, 9, 1), "piece form"},
        {"empty", "", "not a ciphertext of ours"},
        {"odd-length", RandomBytes(13, 10), "not a ciphertext of ours"},
        {"hex-not-blocks", "0aaa2907b5\n", "not a ciphertext of ours"},
        {"base64-not-blocks", "aGVsbG8=\n", "not a ciphertext of ours"},
    };
    for (const char* form : {"--hex", "--base64"}) {
        ScratchFolder folder;
        WriteFile(folder / "plain", RandomBytes(300, 11));
        const ToolResult armoured
            = RunTool({{"encrypt", "--armor", form, "--pass", "pass:" + kPassword, folder / "plain", "-"}});
        if (armoured.status != 0) throw std::runtime_error(armoured.standardError);
        files.push_back({std::string("armour") + form, armoured.standardOutput, "armoured stream form"});
    }
    return files;
}

TEST(OldFiles, IdentifyTellsEachLayoutFromTheBytesAlone)
{
    const std::vector<NamedFile> files = FilesOfEveryKind();
    ScratchFolder folder;
    ToolRequest request {{"identify"}};
    std::string expected;
    for (const NamedFile& file : files) {
        WriteFile(folder / file.name, file.bytes);
        request.arguments.push_back(folder / file.name);
        expected += folder / file.name + ": " + file.kind + "\n";
    }
    request.arguments.push_back("-");
    request.standardInput = files[0].bytes;
    expected += "standard input: stream form\n";
    const ToolResult result = RunTool(request);
    EXPECT_EQ(result.status, 0) << result.standardError;
    EXPECT_EQ(result.standardOutput, expected);
    EXPECT_EQ(result.standardError, "");
}

TEST(OldFiles, IdentifyReportsAFileItCannotReadAndGoesOn)
{
    ScratchFolder folder;
    WriteFile(folder / "stream", StreamCiphertext(RandomBytes(1000, 1), kPassword));
    const ToolResult result = RunTool({{"identify", folder / "missing", folder.Path(), folder / "stream"}});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.standardOutput, folder / "stream" + ": stream form\n");
    EXPECT_EQ(result.standardError,
        "corvanel: " + folder / "missing" + ": no such file\ncorvanel: " + folder.Path()
            + ": is a directory\n");
}

// "Müller" as a UTF-8 terminal gives it, and the bytes hosts of each code
// page pass for it.
TEST(OldFiles, APasswordBecomesTheBytesOfTheCodePageNamed)
{
    const struct {
        std::string encoding, password, hostBytes;
    } cases[] = {
        {"cp1252", "M\xc3\xbcller", "M\xfcller"},
        {"CP1252",
            "\xe2\x82\xac"
            "5",
            "\x80"
            "5"},
        {"cp850", "M\xc3\xbcller", "M\x81ller"},
        {"latin1", "M\xc3\xbcller", "M\xfcller"},
        {"utf-8", "M\xc3\xbcller", "M\xc3\xbcller"},
    };
    for (const auto& each : cases) {
        ScratchFolder folder;
        WriteFile(folder / "plain", RandomBytes(100, 12));
        WriteFile(folder / "typed", each.password + "\n");
        const ToolResult host = RunTool(
            {{"encrypt", "--pass", "pass:" + each.hostBytes, folder / "plain", folder / "by-host"}});
        ASSERT_EQ(host.status, 0) << host.standardError;
        const ToolResult converted = RunTool({{"decrypt", "--password-encoding", each.encoding, "--pass",
            "file:" + folder / "typed", folder / "by-host", folder / "back"}});
        EXPECT_EQ(converted.status, 0) << each.encoding << converted.standardError;
        EXPECT_EQ(ReadFile(folder / "back"), ReadFile(folder / "plain")) << each.encoding;
        const ToolResult again = RunTool({{"encrypt", "--password-encoding", each.encoding, "--pass",
            "file:" + folder / "typed", folder / "plain", folder / "by-tool"}});
        EXPECT_EQ(again.status, 0) << each.encoding << again.standardError;
        EXPECT_EQ(ReadFile(folder / "by-tool"), ReadFile(folder / "by-host")) << each.encoding;
    }
}

TEST(OldFiles, APasswordTheCodePageCannotHoldIsRefused)
{
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    } cases[] = {
        {{"--password-encoding", "latin1", "--pass", "pass:\xe2\x82\xac"}, 1,
            "the password cannot be given in latin1: it holds a character that latin1 does not have, or is "
            "not UTF-8"},
        {{"--password-encoding", "cp1252", "--pass", "pass:M\xfcller"}, 1,
            "the password cannot be given in cp1252: it holds a character that cp1252 does not have, or is "
            "not UTF-8"},
        {{"--password-encoding", "utf-16le", "--pass", "pass:abc"}, 1,
            "in utf-16le the password holds a zero byte"},
        {{"--password-encoding", "no-such-code-page", "--pass", "pass:abc"}, 2,
            "--password-encoding: iconv knows no encoding no-such-code-page"},
    };
    for (const auto& each : cases) {
        ScratchFolder folder;
        WriteFile(folder / "plain", "text");
        std::vector<std::string> arguments = {"encrypt"};
        arguments.insert(arguments.end(), each.arguments.begin(), each.arguments.end());
        arguments.push_back(folder / "plain");
        arguments.push_back(folder / "cipher");
        const ToolResult result = RunTool({arguments});
        EXPECT_EQ(result.status, each.status) << each.message;
        EXPECT_EQ(result.standardError.rfind("corvanel: " + each.message, 0), 0u) << result.standardError;
        EXPECT_FALSE(FileExists(folder / "cipher")) << each.message;
    }
}

TEST(OldFiles, ACharacterDeviceIsWrittenWithoutForce)
{
    ScratchFolder folder;
    WriteFile(folder / "cipher", StreamCiphertext("a letter", kPassword));
    for (const char* device : {"/dev/null", "/dev/zero"}) {
        const ToolResult result
            = RunTool({{"decrypt", "--pass", "pass:" + kPassword, folder / "cipher", device}});
        EXPECT_EQ(result.status, 0) << device << result.standardError;
        EXPECT_EQ(result.standardError, "") << device;
    }
    WriteFile(folder / "existing", "kept");
    const ToolResult refused
        = RunTool({{"decrypt", "--pass", "pass:" + kPassword, folder / "cipher", folder / "existing"}});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(ReadFile(folder / "existing"), "kept");
}

// The status of the tool's side of "corvanel ... | head -c 10", as bash
// reports it (141: ended by SIGPIPE), its standard error, and what head got.
struct PipelineResult {
    int status = -1;
    std::string standardError, headOutput;
};

PipelineResult RunIntoHead(const ScratchFolder& folder, const std::string& arguments)
{
    const std::string command = "bash -c '\"$0\" " + arguments
        + " 2>\"$1/error\" | head -c 10 >\"$1/head\"; "
          "exit ${PIPESTATUS[0]}' " CORVANEL_TOOL " "
        + folder.Path();
    const int status = std::system(command.c_str());
    PipelineResult result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.standardError = ReadFile(folder / "error");
    result.headOutput = ReadFile(folder / "head");
    return result;
}

TEST(OldFiles, AReaderThatStopsEarlyEndsTheToolQuietly)
{
    ScratchFolder folder;
    // A text that the text form carries whole, for --to-text.
    const std::string plaintext(4 << 20, 'x');
    WriteFile(folder / "plain", plaintext);
    WriteFile(folder / "cipher", StreamCiphertext(plaintext, kPassword));
    const std::string pass = "--pass pass:" + kPassword + " ";
    for (const std::string& arguments : {"decrypt " + pass + "\"$1/cipher\" -",
             "encrypt --armor " + pass + "\"$1/plain\" -", "decrypt --to-text " + pass + "\"$1/cipher\""}) {
        const PipelineResult result = RunIntoHead(folder, arguments);
        EXPECT_TRUE(result.status == 141 || result.status == 0) << arguments << ": " << result.status;
        EXPECT_EQ(result.standardError, "") << arguments;
        EXPECT_EQ(result.headOutput.size(), 10u) << arguments;
    }
}

TEST(OldFiles, AFolderTreeGoesOutAndBackThroughAnOutputFolder)
{
    ScratchFolder folder;
    const std::vector<std::pair<std::string, std::string>> files
        = {{"letters/2019/march.txt", "dear all"}, {"letters/2019/april.txt", RandomBytes(3000, 14)},
            {"letters/notes", ""}, {"letters/deep/er/still/file.bin", RandomBytes(1000, 15)}};
    for (const auto& [name, bytes] : files) {
        std::filesystem::create_directories(std::filesystem::path(folder / name).parent_path());
        WriteFile(folder / name, bytes);
    }
    std::filesystem::create_symlink("2019/march.txt", folder / "letters/to-march");
    std::filesystem::create_directory_symlink("2019", folder / "letters/to-2019");
    const std::string pass = "pass:" + kPassword;

    const ToolResult out = RunTool({{"encrypt", "-r", "--suffix", ".enc", "--output-dir",
        folder / "vault/new", "--pass", pass, folder / "letters/"}});
    EXPECT_EQ(out.status, 0) << out.standardError;
    for (const char* link : {"letters/to-2019", "letters/to-march"})
        EXPECT_NE(out.standardError.find(folder / link + ": symbolic link, skipped\n"), std::string::npos)
            << out.standardError;
    EXPECT_TRUE(out.standardError.find("corvanel: 4 done, 0 failed, 2 skipped\n") != std::string::npos)
        << out.standardError;
    EXPECT_FALSE(FileExists(folder / "vault/new/letters/to-march.enc"));

    const ToolResult back = RunTool({{"decrypt", "--recursive", "--suffix", ".enc", "--output-dir",
        folder / "back", "--pass", pass, folder / "vault/new/letters"}});
    EXPECT_EQ(back.status, 0) << back.standardError;
    EXPECT_TRUE(back.standardError.find("corvanel: 4 done, 0 failed, 0 skipped\n") != std::string::npos)
        << back.standardError;
    for (const auto& [name, bytes] : files) EXPECT_EQ(ReadFile(folder / ("back/" + name)), bytes) << name;

    // Again: every output exists, so every file fails and the status says so.
    const ToolResult again = RunTool({{"decrypt", "-r", "--suffix", ".enc", "--output-dir", folder / "back",
        "--pass", pass, folder / "vault/new/letters"}});
    EXPECT_EQ(again.status, 1);
    EXPECT_TRUE(again.standardError.find("corvanel: 0 done, 4 failed, 0 skipped\n") != std::string::npos)
        << again.standardError;
}

TEST(OldFiles, EachSubcommandsHelpShowsOnlyItsOptions)
{
    const struct {
        std::string subcommand;
        std::vector<std::string> shown, notShown;
    } cases[] = {
        {"encrypt", {"--armor", "--allow-empty-password", "--to-text", "--password-encoding"}, {"-o FILE"}},
        {"decrypt", {"--armor", "--suffix", "--pass"}, {"--allow-empty-password", "-o FILE", "--base64"}},
        {"encrypt-text", {"-o FILE", "--allow-empty-password", "--base64"},
            {"--armor", "--suffix", "--to-text"}},
        {"decrypt-text", {"-o FILE", "--base64"},
            {"--allow-empty-password", "--armor", "--suffix", "--to-text"}},
        {"identify", {"piece form", "either form", "--quiet"}, {"--pass", "--force", "--suffix"}},
    };
    for (const auto& each : cases) {
        const ToolResult result = RunTool({{each.subcommand, "--help"}});
        EXPECT_EQ(result.status, 0);
        for (const std::string& option : each.shown)
            EXPECT_NE(result.standardOutput.find(option), std::string::npos) << each.subcommand << option;
        for (const std::string& option : each.notShown)
            EXPECT_EQ(result.standardOutput.find(option), std::string::npos) << each.subcommand << option;
    }
}

} // namespace
