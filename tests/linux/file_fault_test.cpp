// Files that fail for real on Linux, for every operation that has such a
// file: a full disk, a source that ends early while it is read, and one whose
// read fails in the middle of the file. Each
// failure is its one message and result 1, and leaves what the header
// promises: an existing destination as it was, and no temporary beside it.
// Files that cannot be opened are file_failure_test's, on both platforms.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "corvanel_encrypt.h"
#include "messages.h"
#include "provider_seam.h"
#include "status.h"
#include "test_support.h"

namespace {

constexpr const char* kPassword = "file faults";
constexpr std::size_t kOutputCapacity = 16384;

struct NamedExport {
    const char* name;
    Export run;
};

const NamedExport kFileDestinations[] = {{"cEncryptFile", cEncryptFile}, {"cDecryptFile", cDecryptFile},
    {"cEncryptTextFile", cEncryptTextFile}, {"cDecryptTextFile", cDecryptTextFile}};

bool WritesText(Export run)
{
    return run == cEncryptFileText || run == cDecryptFileText;
}

bool ReadsText(Export run)
{
    return run == cEncryptTextFile || run == cDecryptTextFile;
}

std::string Letters(std::size_t size)
{
    std::string letters;
    for (std::size_t i = 0; i < size; ++i) letters += char('a' + i % 26);
    return letters;
}

class FileFaults : public ::testing::Test {
protected:
    // A source for run: a file or text of letters, or its ciphertext when run
    // decrypts, made by the matching encryption.
    std::string SourceFor(Export run, std::size_t size)
    {
        const std::string plain = Letters(size);
        if (run == cEncryptFile || run == cEncryptFileText || run == cEncryptTextFile) return plain;
        if (run == cDecryptTextFile) {
            std::vector<char> cipher(CORVANEL_ENCRYPT_TEXT_CAPACITY(size));
            EXPECT_EQ(cEncryptText(plain.c_str(), cipher.data(), kPassword, 0, 0), 0);
            return cipher.data();
        }
        WriteFile(folder_.Path("plain"), plain);
        std::string cipher = folder_.Path("cipher");
        EXPECT_EQ(cEncryptFile(folder_.Path("plain").c_str(), cipher.data(), kPassword, 0, 0), 0);
        return ReadFile(cipher);
    }

    // Runs with source as the text, or as the bytes of sourceFile.
    std::int32_t Run(Export run, const std::string& source, std::string destination)
    {
        if (!ReadsText(run)) WriteFile(folder_.Path("source"), source);
        return RunFrom(run, ReadsText(run) ? source : folder_.Path("source"), destination);
    }

    std::int32_t RunFrom(Export run, const std::string& source, std::string destination)
    {
        std::strcpy(text_.data(), "left over");
        StartProviderCallLog();
        const std::int32_t result
            = run(source.c_str(), WritesText(run) ? text_.data() : destination.data(), kPassword, 0, 0);
        EXPECT_EQ(OpenProviderHandles(), 0u);
        return result;
    }

    TempFolder folder_;
    std::vector<char> text_ = std::vector<char>(kOutputCapacity, 0);
};

TEST_F(FileFaults, FullDiskFailsTheWriteAtTheCloseOrAtTheWriteThatMeetsIt)
{
    // Small outputs wait in the stream's buffer until the close; large ones
    // meet the full disk at a write, which stops the transfer there.
    for (const NamedExport& operation : kFileDestinations) {
        for (const std::size_t size : {100u, 200000u}) {
            SCOPED_TRACE(testing::Message() << operation.name << " of " << size << " bytes");
            const std::string source = SourceFor(operation.run, size);
            ASSERT_EQ(Run(operation.run, source, folder_.Path("complete")), 0);
            const std::size_t completeCalls = RecordedProviderCalls().count;

            const std::vector<std::string> before = NamesIn(folder_.path());
            EXPECT_EQ(Run(operation.run, source, "/dev/full"), 1);
            EXPECT_EQ(std::wstring(statusMessage), kMessageWritingDestination);
            EXPECT_EQ(NamesIn(folder_.path()), before);
            if (size > 100) {
                EXPECT_LT(RecordedProviderCalls().count, completeCalls);
            }
        }
    }
}

// A source that ends while it is read: a pipe whose writer gives some bytes,
// removes the pipe's name and stops. The call sees the end of the file where
// the writer stopped; nothing tells it from a file that was that short.
class EndingSource {
public:
    EndingSource(const std::string& name, std::string bytes)
        : name_(name)
    {
        EXPECT_EQ(mkfifo(name.c_str(), 0600), 0);
        writer_ = std::thread([this, bytes] {
            const int pipe = open(name_.c_str(), O_WRONLY);
            unlink(name_.c_str());
            for (std::size_t written = 0; written < bytes.size();) {
                const ssize_t put
                    = write(pipe, bytes.data() + written, std::min<std::size_t>(700, bytes.size() - written));
                if (put <= 0) break;
                written += std::size_t(put);
            }
            close(pipe);
        });
    }
    ~EndingSource() { writer_.join(); }

private:
    std::string name_;
    std::thread writer_;
};

TEST_F(FileFaults, SourceEndingWhileReadIsEncryptedUpToWhereItEnded)
{
    const std::string given = Letters(2345);
    std::string cipher = folder_.Path("cipher");
    {
        const EndingSource source(folder_.Path("pipe"), given);
        EXPECT_EQ(RunFrom(cEncryptFile, folder_.Path("pipe"), cipher), 0);
    }
    EXPECT_EQ(ReadFile(cipher).size(), 2352u);
    std::string back = folder_.Path("back");
    EXPECT_EQ(RunFrom(cDecryptFile, cipher, back), 0);
    EXPECT_EQ(ReadFile(back), given);
}

// A source whose read fails after some bytes: a pipe whose writer gives
// them and, once the reading thread waits in read() for more with the pipe
// empty, interrupts that read with a signal whose handler asks for no
// restart, so that it fails (EINTR) as a failing disk's would (EIO).
class InterruptedSource {
public:
    InterruptedSource(const std::string& name, std::string bytes)
        : name_(name)
        , bytes_(std::move(bytes))
    {
        EXPECT_EQ(mkfifo(name.c_str(), 0600), 0);
        struct sigaction action { };
        action.sa_handler = [](int) {};
        sigemptyset(&action.sa_mask);
        EXPECT_EQ(sigaction(SIGUSR1, &action, &previous_), 0);
    }
    ~InterruptedSource()
    {
        sigaction(SIGUSR1, &previous_, nullptr);
        unlink(name_.c_str());
    }

    // Runs read on a thread of its own, which opens the pipe by its name, and
    // gives its result.
    std::int32_t Run(const std::function<std::int32_t()>& read)
    {
        std::atomic<pid_t> reader {0};
        std::atomic<bool> done {false};
        std::int32_t result = -1;
        std::thread call([&] {
            reader = pid_t(syscall(SYS_gettid));
            result = read();
            done = true;
        });
        const int pipe = open(name_.c_str(), O_WRONLY);
        for (std::size_t written = 0; written < bytes_.size();) {
            const ssize_t put = write(pipe, bytes_.data() + written, bytes_.size() - written);
            if (put <= 0) break;
            written += std::size_t(put);
        }
        // A read seen on its way out with the last bytes takes the signal as
        // it returns: the signal goes again to the next one that waits.
        while (!done) {
            if (WaitsInRead(reader, pipe)) pthread_kill(call.native_handle(), SIGUSR1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        call.join();
        close(pipe);
        return result;
    }

private:
    // Asleep in read() with nothing left in the pipe to read.
    static bool WaitsInRead(pid_t thread, int pipe)
    {
        int pending = 0;
        if (thread == 0 || ioctl(pipe, FIONREAD, &pending) != 0 || pending != 0) return false;
        const std::string task = "/proc/self/task/" + std::to_string(thread);
        std::ifstream syscallFile(task + "/syscall");
        long number = -1;
        syscallFile >> number;
        std::ifstream statFile(task + "/stat");
        std::string id, name, state;
        statFile >> id >> name >> state;
        return number == SYS_read && state == "S";
    }

    std::string name_;
    std::string bytes_;
    struct sigaction previous_ { };
};

TEST_F(FileFaults, ReadFailingInTheMiddleOfTheFileFailsTheCallAndLeavesTheDestination)
{
    // Within the first chunks, and past the first 2 MB block of decryption.
    const std::string plain = Letters(5 * 1000 * 1000);
    WriteFile(folder_.Path("plain"), plain);
    std::string cipherName = folder_.Path("cipher");
    ASSERT_EQ(cEncryptFile(folder_.Path("plain").c_str(), cipherName.data(), kPassword, 0, 0), 0);
    const std::string cipher = ReadFile(cipherName);
    for (const NamedExport& operation :
        {NamedExport {"cEncryptFile", cEncryptFile}, {"cDecryptFile", cDecryptFile}}) {
        for (const std::size_t readable : {std::size_t(1500), std::size_t(3 * 1000 * 1000 + 5)}) {
            SCOPED_TRACE(testing::Message() << operation.name << ", reads failing after " << readable);
            const std::string source = (operation.run == cEncryptFile ? plain : cipher).substr(0, readable);
            const std::string old = "the destination before the call";
            WriteFile(folder_.Path("destination"), old);
            InterruptedSource pipe(folder_.Path("pipe"), source);
            const std::vector<std::string> before = NamesIn(folder_.path());
            // The call's message belongs to the thread that made it.
            std::wstring message;
            const std::int32_t result = pipe.Run([&] {
                const std::int32_t called
                    = RunFrom(operation.run, folder_.Path("pipe"), folder_.Path("destination"));
                message = statusMessage;
                return called;
            });
            EXPECT_EQ(result, 1);
            EXPECT_EQ(message, kMessageReadingSource);
            EXPECT_EQ(ReadFile(folder_.Path("destination")), old);
            EXPECT_EQ(NamesIn(folder_.path()), before);
        }
    }
}

TEST_F(FileFaults, SourceEndingInGarbageLeavesTheDestinationAsItWas)
{
    // Cut 4 bytes into its last block, the ciphertext's final call fails;
    // garbage fails there too, after chunks that decrypted into garbage.
    const std::string cut = SourceFor(cDecryptFile, 1500).substr(0, 1004);
    const struct {
        const char* what;
        std::string bytes;
        const wchar_t* message;
    } sources[] = {
        {"cut ciphertext", cut, L"Error 80090005 during CryptDecrypt! 4 Bytes Required"},
        {"garbage", RandomBytes(2500, 51), L"Error 80090005 during CryptDecrypt! 500 Bytes Required"},
    };
    const std::string old = RandomBytes(105 * 1024, 52);
    for (const auto& source : sources) {
        SCOPED_TRACE(source.what);
        std::string plain = folder_.Path("plain");
        WriteFile(plain, old);
        const std::vector<std::string> before = NamesIn(folder_.path());
        {
            const EndingSource pipe(folder_.Path("pipe"), source.bytes);
            EXPECT_EQ(RunFrom(cDecryptFile, folder_.Path("pipe"), plain), 1);
        }
        EXPECT_EQ(std::wstring(statusMessage), source.message);
        EXPECT_TRUE(ReadFile(plain) == old);
        EXPECT_EQ(NamesIn(folder_.path()), before);
    }
}

} // namespace
