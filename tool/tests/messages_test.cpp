// The tool's messages on standard error, which a terminal shows or a log
// keeps.
#include <gtest/gtest.h>

#include "scratch_folder.h"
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

} // namespace
