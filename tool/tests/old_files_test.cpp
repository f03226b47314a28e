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
    std::string kind; // what identify says
    std::string opens = {}; // what check says after "opens"; empty: does not open
    std::string plaintext = {}; // what decrypt gives where it opens
    // It reads both ways, to different bytes: decrypt needs --form.
    bool undecided = false;
};

// The stream-form ciphertext of a plaintext of size bytes without a zero
// byte, with the plaintext.
NamedFile ZeroFreeStream(
    const std::string& name, std::size_t size, std::uint32_t seed, const std::string& opens)
{
    NamedFile file {name, "", "either form", opens};
    file.bytes = ZeroFreeStreamCiphertext(size, seed, kPassword, file.plaintext);
    return file;
}

// A one-piece text whose first encryption holds a zero byte, so that its
// cipher piece carries markers: the same message is a stream file whose
// plaintext begins with those markers.
NamedFile MarkedPiece(const std::string& name, std::uint32_t seed)
{
    std::string text;
    do text = RandomBytes(40, seed++, 1);
    while (StreamCiphertext(text, kPassword).find('\0') == std::string::npos || text[0] == '\xa7');
    return {name, PieceCiphertext(text, kPassword), "either form", "", text, true};
}

NamedFile Piece(const std::string& name, std::size_t length, std::uint32_t seed, const std::string& kind,
    const std::string& opens)
{
    const std::string text = TextWithMarkerRuns(length, seed);
    return {name, PieceCiphertext(text, kPassword), kind, opens, text};
}

// The start of an age file's header, 105 bytes.
std::string AgeStart()
{
    return "age-encryption.org/v1\n-> scrypt c2FsdHNhbHRzYWx0c2FsdA 10\n"
           "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\n---";
}

// identify has no password: a zero byte is all it sees of the stream form.
std::string IdentifyWords(const std::string& kind)
{
    const std::string stream = "stream form";
    const bool streamForm = kind.size() >= stream.size()
        && kind.compare(kind.size() - stream.size(), stream.size(), stream) == 0;
    return streamForm ? kind + ", or not a ciphertext of ours" : kind;
}

std::vector<NamedFile> FilesOfEveryKind()
{
    const std::string stream1000 = RandomBytes(1000, 1);
    std::vector<NamedFile> files = {
        {"stream-1000", StreamCiphertext(stream1000, kPassword), "stream form", "stream form", stream1000},
        ZeroFreeStream("stream-8-zero-free", 5, 2, "either form"),
        ZeroFreeStream("stream-56-zero-free", 50, 3, "stream form"),
        ZeroFreeStream("stream-112-zero-free", 110, 4, "stream form"),
        ZeroFreeStream("stream-1000-zero-free", 992, 16, "stream form"),
        Piece("piece-48", 47, 5, "either form", "either form"),
        MarkedPiece("piece-40-with-markers", 22),
        Piece("piece-49", 49, 6, "either form", "piece form, 2 pieces"),
        Piece("piece-96", 96, 17, "either form", "piece form, 2 pieces"),
        Piece("piece-97", 97, 18, "either form", "piece form, 2 pieces"),
        Piece("piece-4000", 4000, 7, "piece form", "piece form, 84 pieces"),
        // Around the length from which a missing zero byte proves the
        // piece form; the bytes are the layouts' own, without a password.
        {"zero-free-3528", RandomBytes(3528, 8, 1), "either form"},
        {"zero-free-3536", RandomBytes(3536, 9, 1), "piece form"},
        {"empty", "", "not a ciphertext of ours"},
        {"odd-length", RandomBytes(13, 10), "not a ciphertext of ours"},
        {"hex-not-blocks", "0aaa2907b5\n", "not a ciphertext of ours"},
        {"base64-not-blocks", "aGVsbG8=\n", "not a ciphertext of ours"},
        // An age file is told by its first line, whatever follows: without
        // it these would be stream form, not ours and either form.
        {"age-header-and-payload", AgeStart() + std::string(39, '\0'), "age file"},
        {"age-version-line-alone", "age-encryption.org/v1\n", "age file"},
        {"age-version-two", "age-encryption.org/v2\n", "age file"},
        {"age-line-not-ended", "age-encryption.org/v1  \n", "age file"},
        {"age-armour", "-----BEGIN AGE ENCRYPTED FILE-----\nYWdl\n", "age file"},
    };
    // A piece-form text as encrypt-text writes it in hex or base64, kept in
    // a file: armour, and the pieces it carries.
    for (const char* form : {"--hex", "--base64"}) {
        const std::string text = TextWithMarkerRuns(4000, 23);
        ToolRequest request {{"encrypt-text", form, "--pass", "pass:" + kPassword}};
        request.standardInput = text;
        const ToolResult written = RunTool(request);
        if (written.status != 0) throw std::runtime_error(written.standardError);
        files.push_back({std::string("piece-4000") + form, written.standardOutput, "armoured stream form",
            std::string("piece form in ") + (form + 2) + ", 84 pieces", text});
    }
    // Armour short enough to be read whole before it is told, and longer.
    for (const auto& [form, size] : {std::pair {"--hex", 300}, {"--base64", 300}, {"--base64", 10000}}) {
        ScratchFolder folder;
        const std::string plaintext = RandomBytes(std::size_t(size), 11);
        WriteFile(folder / "plain", plaintext);
        const ToolResult armoured
            = RunTool({{"encrypt", "--armor", form, "--pass", "pass:" + kPassword, folder / "plain", "-"}});
        if (armoured.status != 0) throw std::runtime_error(armoured.standardError);
        files.push_back({std::string("armour") + form + std::to_string(size), armoured.standardOutput,
            "armoured stream form", "armoured stream form", plaintext});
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
        expected += folder / file.name + ": " + IdentifyWords(file.kind) + "\n";
    }
    request.arguments.push_back("-");
    request.standardInput = files[0].bytes;
    expected += "standard input: stream form, or not a ciphertext of ours\n";
    const ToolResult result = RunTool(request);
    EXPECT_EQ(result.status, 0) << result.standardError;
    EXPECT_EQ(result.standardOutput, expected);
    EXPECT_EQ(result.standardError, "");
}

// check and decrypt take each file in the layout it has, without being told.
TEST(OldFiles, CheckAndDecryptTakeEachFileInTheLayoutItHas)
{
    const std::vector<NamedFile> files = FilesOfEveryKind();
    ScratchFolder folder;
    ToolRequest check {{"check", "--pass", "pass:" + kPassword}};
    std::vector<std::string> expected; // the start of each line
    for (const NamedFile& file : files) {
        // The raw bytes without a zero byte only look like ciphertexts, and
        // the age files here are only their first lines.
        if (file.name.rfind("zero-free-", 0) == 0 || file.name.rfind("age-", 0) == 0) continue;
        WriteFile(folder / file.name, file.bytes);
        check.arguments.push_back(folder / file.name);
        expected.push_back(folder / file.name + ": "
            + (file.undecided            ? "opens in both forms, to different bytes"
                    : file.opens.empty() ? "does not open (not a ciphertext of ours: "
                                         : "opens (" + file.opens + ")\n"));
        const ToolResult decrypted
            = RunTool({{"decrypt", "--pass", "pass:" + kPassword, folder / file.name, folder / "out"}});
        if (file.undecided) {
            EXPECT_EQ(decrypted.status, 1) << file.name;
            EXPECT_NE(decrypted.standardError.find("give --form stream or --form piece"), std::string::npos)
                << file.name << decrypted.standardError;
            EXPECT_FALSE(std::filesystem::exists(folder / "out")) << file.name;
            for (const char* form : {"piece", "stream"}) {
                const ToolResult chosen = RunTool({{"decrypt", "--form", form, "--pass", "pass:" + kPassword,
                    folder / file.name, folder / "out"}});
                EXPECT_EQ(chosen.status, 0) << file.name << chosen.standardError;
                const std::string out = ReadFile(folder / "out");
                std::remove((folder / "out").c_str());
                const std::size_t markers = std::string(form) == "piece" ? 0 : out.find_first_not_of('\xa7');
                EXPECT_GT(markers + (std::string(form) == "piece"), 0u) << file.name;
                EXPECT_EQ(out, std::string(markers, '\xa7') + file.plaintext) << file.name << form;
            }
            continue;
        }
        if (file.opens.empty()) {
            EXPECT_EQ(decrypted.status, 1) << file.name;
            EXPECT_NE(decrypted.standardError.find("not a ciphertext of ours ("), std::string::npos)
                << file.name << decrypted.standardError;
            continue;
        }
        EXPECT_EQ(decrypted.status, 0) << file.name << decrypted.standardError;
        EXPECT_EQ(ReadFile(folder / "out"), file.plaintext) << file.name;
        std::remove((folder / "out").c_str());
    }
    const ToolResult checked = RunTool(check);
    EXPECT_EQ(checked.status, 1); // the files that are not ciphertexts
    std::vector<std::string> lines;
    for (std::size_t line = 0, next = 0;
         (next = checked.standardOutput.find('\n', line)) != std::string::npos; line = next + 1)
        lines.push_back(checked.standardOutput.substr(line, next + 1 - line));
    ASSERT_EQ(lines.size(), expected.size()) << checked.standardOutput;
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].rfind(expected[i], 0), 0u) << lines[i];
    EXPECT_EQ(checked.standardError.find("about one time in 256"),
        checked.standardError.rfind("about one time in 256"));
    EXPECT_NE(checked.standardError.find("about one time in 256"), std::string::npos);
}

TEST(OldFiles, AWrongPasswordOpensNoneOfThem)
{
    ScratchFolder folder;
    WriteFile(folder / "stream", StreamCiphertext(RandomBytes(1000, 19), kPassword));
    WriteFile(folder / "pieces", PieceCiphertext(TextWithMarkerRuns(4000, 20), kPassword));
    const ToolResult checked
        = RunTool({{"check", "--pass", "pass:wrong", folder / "stream", folder / "pieces"}});
    EXPECT_EQ(checked.status, 1);
    EXPECT_EQ(checked.standardOutput,
        folder / "stream" + ": does not open\n" + folder / "pieces" + ": does not open\n");
    for (const char* name : {"stream", "pieces"}) {
        const ToolResult decrypted
            = RunTool({{"decrypt", "--pass", "pass:wrong", folder / name, folder / "out"}});
        EXPECT_EQ(decrypted.status, 1) << name;
        EXPECT_NE(decrypted.standardError.find("wrong password or damaged file"), std::string::npos) << name;
        EXPECT_FALSE(FileExists(folder / "out")) << name;
    }
}

// A piece-form text read from a pipe, and given as a text.
TEST(OldFiles, APieceFormTextFromAPipeOrToTextIsItsText)
{
    const std::string text = TextWithMarkerRuns(1000, 21);
    const std::string cipher = PieceCiphertext(text, kPassword);
    ToolRequest piped {{"decrypt", "--pass", "pass:" + kPassword, "-", "-"}};
    piped.standardInput = cipher;
    const ToolResult fromPipe = RunTool(piped);
    EXPECT_EQ(fromPipe.status, 0) << fromPipe.standardError;
    EXPECT_EQ(fromPipe.standardOutput, text);

    ScratchFolder folder;
    WriteFile(folder / "cipher", cipher);
    const ToolResult toText
        = RunTool({{"decrypt", "--to-text", "--pass", "pass:" + kPassword, folder / "cipher"}});
    EXPECT_EQ(toText.status, 0) << toText.standardError;
    EXPECT_EQ(toText.standardOutput, text);
}

// A Western Windows host encrypted with "Müller" in cp1252; the user types
// it on a UTF-8 terminal.
TEST(OldFiles, CheckAlsoTriesANonAsciiPasswordInCp1252)
{
    ScratchFolder folder;
    WriteFile(folder / "windows", StreamCiphertext("from a host", "M\xfcller"));
    WriteFile(folder / "linux", StreamCiphertext("from here", "M\xc3\xbcller"));
    WriteFile(folder / "console", StreamCiphertext("from a console", "M\x81ller"));
    const ToolResult checked = RunTool({{"check", "--pass", "pass:M\xc3\xbcller", folder / "windows",
        folder / "linux", folder / "console"}});
    EXPECT_EQ(checked.status, 1);
    EXPECT_EQ(checked.standardOutput,
        folder / "windows" + ": opens with the password in cp1252 (either form)\n" + folder / "linux"
            + ": opens (either form)\n" + folder / "console" + ": does not open\n");
    const ToolResult named = RunTool(
        {{"check", "--password-encoding", "cp850", "--pass", "pass:M\xc3\xbcller", folder / "console"}});
    EXPECT_EQ(named.status, 0);
    EXPECT_EQ(named.standardOutput, folder / "console" + ": opens (either form)\n");
}

TEST(OldFiles, IdentifyReportsAFileItCannotReadAndGoesOn)
{
    ScratchFolder folder;
    WriteFile(folder / "stream", StreamCiphertext(RandomBytes(1000, 1), kPassword));
    const ToolResult result = RunTool({{"identify", folder / "missing", folder.Path(), folder / "stream"}});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.standardOutput, folder / "stream" + ": stream form, or not a ciphertext of ours\n");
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
        std::string messageEnd = {};
    } cases[] = {
        {{"--password-encoding", "latin1", "--pass", "pass:\xe2\x82\xac"}, 1,
            "the password cannot be given in latin1: it holds a character that latin1 does not have, or is "
            "not UTF-8"},
        {{"--password-encoding", "cp1252", "--pass", "pass:M\xfcller"}, 1,
            "the password cannot be given in cp1252: it holds a character that cp1252 does not have, or is "
            "not UTF-8"},
        {{"--password-encoding", "utf-16le", "--pass", "pass:abc"}, 1,
            "in utf-16le the password holds a zero byte"},
        // iconv on Linux, the system on Windows.
        {{"--password-encoding", "no-such-code-page", "--pass", "pass:abc"}, 2,
            "--password-encoding: ", " knows no encoding no-such-code-page"},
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
        EXPECT_NE(result.standardError.find(each.messageEnd + "\n"), std::string::npos)
            << result.standardError;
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
