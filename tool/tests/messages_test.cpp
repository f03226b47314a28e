// The tool's messages on standard error, which a terminal shows or a log
// keeps.
#include <gtest/gtest.h>

#include "ciphertext_fixtures.h"
#include "scratch_folder.h"
#include "seeded_bytes.h"
#include "tool_process.h"

namespace {

// A name's newline would start a line that looks like the tool's own, and its
// escape sequences would reach the terminal: they show as `ls -b` shows them.
TEST(Messages, ControlCharactersInNamesAreShownEscaped)
{
    ScratchFolder folder;
    WriteFile(folder / "plain", "a file to protect\n");
    const std::string name = folder / "missing\nfile\033[2J\tback\\slash";
    const ToolResult result = RunTool({{"encrypt", "--pass", "pass:x", name, folder / "cipher"}});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.standardError,
        "corvanel: " + (folder / "missing\\nfile\\033[2J\\tback\\\\slash") + ": no such file\n");
    const ToolResult passFile
        = RunTool({{"encrypt", "--pass", "file:" + name, folder / "plain", folder / "cipher"}});
    EXPECT_EQ(passFile.standardError,
        "corvanel: password file " + (folder / "missing\\nfile\\033[2J\\tback\\\\slash")
            + ": no such file\n");
}

// A file cut short of a whole block is no ciphertext, whatever its length:
// the message says so, not "wrong password", from a file as from a pipe.
TEST(Messages, FileCutShortOfAWholeBlockIsCalledSoAtAnyLength)
{
    ScratchFolder folder;
    for (const std::size_t length : {std::size_t(27), std::size_t(99'997)}) {
        const std::string cut = StreamCiphertext(RandomBytes(100'000, 5), "pw").substr(0, length);
        WriteFile(folder / "cut.enc", cut);
        const std::string why = " bytes, not whole 8-byte blocks)\n";
        const ToolResult named
            = RunTool({{"decrypt", "--pass", "pass:pw", folder / "cut.enc", folder / "out"}});
        EXPECT_EQ(named.status, 1);
        EXPECT_EQ(named.standardError,
            "corvanel: " + (folder / "cut.enc") + ": not a ciphertext of ours (" + std::to_string(length)
                + why);
        const ToolResult piped = RunTool({{"decrypt", "--pass", "pass:pw", "-", folder / "out"}, cut});
        EXPECT_EQ(piped.status, 1);
        EXPECT_EQ(piped.standardError,
            "corvanel: standard input: not a ciphertext of ours (" + std::to_string(length) + why);
        EXPECT_FALSE(FileExists(folder / "out"));
    }
}

} // namespace
