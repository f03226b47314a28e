// decrypt, check and identify over thousands of seeded files whose layout
// the test knows, raw and in hex and base64 armour, each command run over
// many at once: not one wrong output.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "ciphertext_fixtures.h"
#include "layout_fixtures.h"
#include "scratch_folder.h"
#include "seeded_bytes.h"
#include "tool_process.h"

namespace {

const std::string kPassword = "table pw";

std::string HexLines(const std::string& bytes)
{
    std::string lines;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        static const char digits[] = "0123456789abcdef";
        lines += digits[std::uint8_t(bytes[i]) >> 4];
        lines += digits[std::uint8_t(bytes[i]) & 15];
        if (i % 38 == 37 || i + 1 == bytes.size()) lines += '\n';
    }
    return lines;
}

std::string Base64Line(const std::string& bytes)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string line;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
        unsigned value = 0;
        for (std::size_t j = 0; j < 3; ++j) value = value << 8 | (j < count ? std::uint8_t(bytes[i + j]) : 0);
        for (std::size_t j = 0; j < 4; ++j) line += j <= count ? digits[value >> (18 - 6 * j) & 63] : '=';
    }
    return line + "\n";
}

struct TableFile {
    std::string plain;
    bool piece;
    const char* armour; // "", "hex" or "base64"
};

TEST(LayoutTable, DecryptCheckAndIdentifyAreRightAboutEveryFile)
{
    ScratchFolder folder;
    std::map<std::string, TableFile> files;
    std::mt19937 generator(30);
    for (const PlaintextFamily& family : kPlaintextFamilies) {
        for (int made = 0; made < 500;) {
            const std::size_t size = family.shortest + generator() % (family.longest - family.shortest + 1);
            const std::string plain = family.make(generator, size);
            const std::string cipher
                = family.piece ? PieceCiphertext(plain, kPassword) : StreamCiphertext(plain, kPassword);
            if (cipher.find('\0') != std::string::npos) continue;
            const char* armour = made % 5 == 3 ? "hex" : made % 5 == 4 ? "base64" : "";
            const std::string name = "f" + std::to_string(files.size());
            WriteFile(folder / (name + ".enc"),
                *armour == 'h'       ? HexLines(cipher)
                    : *armour == 'b' ? Base64Line(cipher)
                                     : cipher);
            files[name] = {plain, family.piece, armour};
            ++made;
        }
    }
    // In runs of 200 files, which a Windows command line holds.
    std::string checkedLines;
    std::string identifiedLines;
    for (auto run = files.begin(); run != files.end();) {
        ToolRequest decrypt {{"decrypt", "--pass", "pass:" + kPassword, "--suffix", ".enc"}};
        ToolRequest check {{"check", "--pass", "pass:" + kPassword}};
        ToolRequest identify {{"identify"}};
        for (int i = 0; i < 200 && run != files.end(); ++i, ++run)
            for (ToolRequest* request : {&decrypt, &check, &identify})
                request->arguments.push_back(folder / (run->first + ".enc"));
        const ToolResult decrypted = RunTool(decrypt);
        EXPECT_EQ(decrypted.status, 0) << decrypted.standardError.substr(0, 2000);
        const ToolResult checked = RunTool(check);
        EXPECT_EQ(checked.status, 0);
        checkedLines += checked.standardOutput;
        const ToolResult identified = RunTool(identify);
        EXPECT_EQ(identified.status, 0);
        identifiedLines += identified.standardOutput;
    }

    int wrong = 0;
    for (const auto& [name, file] : files) {
        const std::string path = folder / (name + ".enc");
        if (ReadFile(folder / name) != file.plain) {
            ++wrong;
            ADD_FAILURE() << name << (file.piece ? " (piece form" : " (stream form") << ", "
                          << file.plain.size() << " bytes" << (*file.armour ? ", armoured" : "")
                          << "): wrong plaintext";
        }
        const std::string armour = *file.armour ? std::string(" in ") + file.armour : "";
        const std::string opens = file.piece ? "opens (piece form" + armour + ", "
            : *file.armour                   ? "opens (armoured stream form)\n"
                                             : "opens (stream form)\n";
        EXPECT_NE(checkedLines.find(path + ": " + opens), std::string::npos) << name;
        // identify needs no password: it may say either form, never the
        // other one.
        const std::string other = file.piece ? ": stream form" : ": piece form\n";
        EXPECT_EQ(identifiedLines.find(path + other), std::string::npos) << name;
    }
    EXPECT_EQ(wrong, 0);
}

} // namespace
