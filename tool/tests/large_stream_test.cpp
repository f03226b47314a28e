// Files larger than the core's blocks of decryption (2 MB) through the
// sources of the tool's own: standard input, and armour taken off on the way.
#include <gtest/gtest.h>

#include "scratch_folder.h"
#include "seeded_bytes.h"
#include "tool_process.h"

namespace {

TEST(LargeStreams, FilesOverSeveralBlocksComeBackWhole)
{
    ScratchFolder folder;
    // Around the edges of the first two blocks, and past them.
    for (const std::size_t size : {std::size_t(2000000 - 9), std::size_t(4000000), std::size_t(4500001)}) {
        const std::string plaintext = RandomBytes(size, unsigned(size));
        WriteFile(folder / "plain", plaintext);
        ASSERT_EQ(RunTool({{"encrypt", "--force", "--pass", "pass:pw", folder / "plain", folder / "cipher"}})
                      .status,
            0);
        ToolRequest piped {{"decrypt", "--pass", "pass:pw", "-", "-"}};
        piped.standardInput = ReadFile(folder / "cipher");
        const ToolResult decrypted = RunTool(piped);
        ASSERT_EQ(decrypted.status, 0) << size << decrypted.standardError;
        EXPECT_TRUE(decrypted.standardOutput == plaintext) << size;

        ASSERT_EQ(RunTool({{"encrypt", "--armor", "--force", "--pass", "pass:pw", folder / "plain",
                              folder / "armour"}})
                      .status,
            0);
        const ToolResult unarmoured = RunTool(
            {{"decrypt", "--armor", "--force", "--pass", "pass:pw", folder / "armour", folder / "back"}});
        ASSERT_EQ(unarmoured.status, 0) << size << unarmoured.standardError;
        EXPECT_TRUE(ReadFile(folder / "back") == plaintext) << size;
    }
}

} // namespace
