// Files that cannot be opened, for every operation that has such a file: a
// missing source, an empty source name, a folder as source, a destination in
// a folder that does not exist. Each is its one message and result 1, comes
// before any key is made, leaves the folder as it was (no destination, no
// temporary, no folder made) and an output text empty.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "corvanel_encrypt.h"
#include "test_support.h"

namespace {

struct Operation {
    const char* name;
    Export run;
    bool fileSource;
    bool fileDestination;
};

const Operation kOperations[] = {
    {"cEncryptFile", cEncryptFile, true, true},
    {"cDecryptFile", cDecryptFile, true, true},
    {"cEncryptFileText", cEncryptFileText, true, false},
    {"cDecryptFileText", cDecryptFileText, true, false},
    {"cEncryptTextFile", cEncryptTextFile, false, true},
    {"cDecryptTextFile", cDecryptTextFile, false, true},
};

enum class Fails { AtTheSource, AtTheDestination };

struct FileFailure {
    const char* what;
    Fails where;
    std::string file; // the source or the destination that fails
    const char* message;
};

class FileFailures : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return folder_.Path(name); }

    TempFolder folder_;
};

TEST_F(FileFailures, EachIsItsMessageBeforeAnyKeyAndLeavesTheFolderAsItWas)
{
    WriteFile(Path("plain"), std::string(100, 'p'));
    std::filesystem::create_directory(FileSystemPath(Path("folder")));
    const FileFailure failures[] = {
        {"missing source", Fails::AtTheSource, Path("missing"), "Error Opening the Source File!"},
        {"empty source name", Fails::AtTheSource, "", "Error Opening the Source File!"},
        {"folder as source", Fails::AtTheSource, Path("folder"), "Error Opening the Source File!"},
        {"destination in a missing folder", Fails::AtTheDestination, Path("missing/destination"),
            "Error Opening the Destination File!"},
    };
    const std::vector<std::string> before = NamesIn(folder_.path());
    for (const FileFailure& failure : failures) {
        for (const Operation& operation : kOperations) {
            const bool hasTheFile
                = failure.where == Fails::AtTheSource ? operation.fileSource : operation.fileDestination;
            if (!hasTheFile) continue;
            SCOPED_TRACE(testing::Message() << failure.what << ", " << operation.name);
            const std::string source = failure.where == Fails::AtTheSource ? failure.file
                : operation.fileSource                                     ? Path("plain")
                                                                           : "a text";
            std::string destination
                = failure.where == Fails::AtTheDestination ? failure.file : Path("destination");
            std::vector<char> text(64, 'x');
            std::strcpy(text.data(), "left over");
            char* output = operation.fileDestination ? destination.data() : text.data();

            std::int32_t result = 0;
            const std::optional<std::size_t> providerCalls
                = ProviderCallsDuring([&] { result = operation.run(source.c_str(), output, "pw", 0, 0); });
            EXPECT_EQ(result, 1);
            EXPECT_EQ(LastMessage(), failure.message);
            if (providerCalls) {
                EXPECT_EQ(*providerCalls, 0u);
            }
            EXPECT_EQ(NamesIn(folder_.path()), before);
            if (!operation.fileDestination) {
                EXPECT_STREQ(text.data(), "");
            }
        }
    }
}

} // namespace
