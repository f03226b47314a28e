// The X25519 cases of age/tests/x25519_vectors, laid out as the age test kit
// lays out its own (success and every kind of failure), through decrypt and
// check --identity; and the generator that made them, which makes them again.
// Debian's age agrees with each expectation but one: it opens a header
// whose scrypt stanza stands beside an X25519 one, which the format forbids.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "missing_program.h"
#include "scratch_folder.h"
#include "tool_process.h"

namespace {

const std::string kVectors = std::string(CORVANEL_SOURCE_DIR) + "/age/tests/x25519_vectors";
const std::string kPlaintext = "the archive opens with the identity\n";

struct Vector {
    std::string expect;
    std::string identity;
    std::string ageFile;
};

Vector ReadVector(const std::string& path)
{
    const std::string text = ReadFile(path);
    const std::size_t end = text.find("\n\n");
    Vector vector;
    vector.ageFile = text.substr(end + 2);
    std::size_t start = 0;
    while (start < end) {
        const std::size_t line = text.find('\n', start);
        const std::string field = text.substr(start, line - start);
        if (field.rfind("expect: ", 0) == 0) vector.expect = field.substr(8);
        if (field.rfind("identity: ", 0) == 0) vector.identity = field.substr(10);
        start = line + 1;
    }
    return vector;
}

// check's words after "does not open (age file: " for each failure kind.
std::string CheckWords(const std::string& expect)
{
    if (expect == "no match") return "no identity given opens this age file";
    if (expect == "header failure") return "damaged age header";
    if (expect == "hmac failure") return "damaged age header (its MAC does not match)";
    return "damaged or truncated age payload";
}

TEST(AgeX25519Vectors, EachOpensOrFailsAsItsKindSays)
{
    ScratchFolder folder;
    int cases = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kVectors)) {
        const std::string name = entry.path().filename().string();
        const Vector vector = ReadVector(entry.path().string());
        ASSERT_FALSE(vector.expect.empty()) << name;
        WriteFile(folder / "key", "# " + name + "\n" + vector.identity + "\n");
        WriteFile(folder / name, vector.ageFile);
        const ToolResult decrypted = RunTool(
            {{"decrypt", "--force", "--identity", folder / "key", folder / name, folder / "plain"}});
        const ToolResult checked = RunTool({{"check", "--identity", folder / "key", folder / name}});
        if (vector.expect == "success") {
            EXPECT_EQ(decrypted.status, 0) << name << ": " << decrypted.standardError;
            EXPECT_EQ(ReadFile(folder / "plain"), kPlaintext) << name;
            EXPECT_EQ(checked.standardOutput, folder / name + ": opens with the identity (age file)\n")
                << name;
        } else {
            EXPECT_EQ(decrypted.status, 1) << name;
            EXPECT_EQ(checked.standardOutput,
                folder / name + ": does not open (age file: " + CheckWords(vector.expect) + ")\n")
                << name << " (" << vector.expect << ")";
        }
        std::filesystem::remove(folder / "plain");
        ++cases;
    }
    EXPECT_GE(cases, 16);
}

TEST(AgeX25519Vectors, TheGeneratorMakesTheCommittedFilesAgain)
{
    if (std::system("/usr/bin/python3 -c 'import cryptography' 2>/dev/null") != 0)
        GTEST_SKIP() << "needs python3's cryptography module from the Debian package python3-cryptography";
    ScratchFolder folder;
    const ToolResult made
        = RunTool({{std::string(CORVANEL_SOURCE_DIR) + "/age/tests/make_x25519_vectors.py", folder.Path()},
            "", "", {}, "", "", "/usr/bin/python3"});
    ASSERT_EQ(made.status, 0) << made.standardError;
    int compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kVectors)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(ReadFile(folder / name) == ReadFile(entry.path().string())) << name;
        ++compared;
    }
    EXPECT_EQ(compared, int(folder.Names().size()));
}

} // namespace
