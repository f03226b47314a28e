#include "help_text.h"

namespace {

constexpr const char* kEncryptUsage
    = "usage: corvanel encrypt [--pass SRC] [--force] INPUT OUTPUT\n"
      "       corvanel encrypt --to-text [--pass SRC] [--hex|--base64] INPUT\n";
constexpr const char* kDecryptUsage = "usage: corvanel decrypt [--pass SRC] [--force] INPUT OUTPUT\n"
                                      "       corvanel decrypt --to-text [--pass SRC] INPUT\n";
constexpr const char* kEncryptTextUsage
    = "usage: corvanel encrypt-text [--pass SRC] [--hex|--base64] [-o FILE [--force]] [TEXT]\n";
constexpr const char* kDecryptTextUsage
    = "usage: corvanel decrypt-text [--pass SRC] [--hex|--base64] [-o FILE [--force]] [TEXT]\n";

constexpr const char* kPasswordHelp
    = "  --pass SRC   where the password comes from:\n"
      "                 pass:PASSWORD  the password itself (visible to other users)\n"
      "                 env:VAR        the environment variable VAR\n"
      "                 file:PATH      the first line of the file PATH\n"
      "                 fd:N           the first line read from file descriptor N\n"
      "                 stdin          the first line of standard input\n"
      "               Without it the password is asked on the terminal.\n";

const char* UsageOf(Subcommand subcommand)
{
    switch (subcommand) {
    case Subcommand::kEncrypt:
        return kEncryptUsage;
    case Subcommand::kDecrypt:
        return kDecryptUsage;
    case Subcommand::kEncryptText:
        return kEncryptTextUsage;
    case Subcommand::kDecryptText:
        return kDecryptTextUsage;
    }
    return kEncryptUsage;
}

const char* DescriptionOf(Subcommand subcommand)
{
    switch (subcommand) {
    case Subcommand::kEncrypt:
        return "Encrypts the file INPUT into the file OUTPUT, or with --to-text into a\n"
               "ciphertext text on standard output (only small files give one: a\n"
               "ciphertext holding a zero byte is no text).\n\n"
               "  --to-text    write a ciphertext text to standard output\n"
               "  --hex        write that text as lower-case hex and a newline\n"
               "  --base64     write that text as base64 and a newline\n"
               "  --force      replace an existing OUTPUT\n";
    case Subcommand::kDecrypt:
        return "Decrypts the file INPUT into the file OUTPUT, or with --to-text into a\n"
               "text on standard output.\n\n"
               "  --to-text    write the plaintext to standard output\n"
               "  --force      replace an existing OUTPUT\n";
    case Subcommand::kEncryptText:
        return "Encrypts TEXT (absent or '-': all of standard input) into a ciphertext\n"
               "text on standard output, or with -o into the file FILE.\n\n"
               "  --hex        write the ciphertext as lower-case hex and a newline\n"
               "  --base64     write the ciphertext as base64 and a newline\n"
               "  -o FILE      write the ciphertext's raw bytes to FILE\n"
               "  --force      replace an existing FILE\n";
    case Subcommand::kDecryptText:
        return "Decrypts the ciphertext TEXT (absent or '-': all of standard input) into\n"
               "a text on standard output, or with -o into the file FILE.\n\n"
               "  --hex        read the ciphertext as hex\n"
               "  --base64     read the ciphertext as base64\n"
               "  -o FILE      write the plaintext to FILE\n"
               "  --force      replace an existing FILE\n";
    }
    return "";
}

} // namespace

void PrintUsage(std::FILE* stream, const Subcommand* subcommand)
{
    if (subcommand != nullptr) {
        std::fputs(UsageOf(*subcommand), stream);
        return;
    }
    std::fputs("usage: corvanel encrypt|decrypt|encrypt-text|decrypt-text [OPTIONS] ...\n"
               "       corvanel --help | --version | SUBCOMMAND --help\n",
        stream);
}

void PrintHelp(const Subcommand* subcommand)
{
    if (subcommand != nullptr) {
        std::fputs(UsageOf(*subcommand), stdout);
        std::fputc('\n', stdout);
        std::fputs(DescriptionOf(*subcommand), stdout);
        std::fputs(kPasswordHelp, stdout);
        std::fputs("  --help       show this help\n", stdout);
        return;
    }
    std::fputs("corvanel: password-based encryption of files and texts.\n\n", stdout);
    for (const Subcommand each :
        {Subcommand::kEncrypt, Subcommand::kDecrypt, Subcommand::kEncryptText, Subcommand::kDecryptText})
        std::fputs(UsageOf(each), stdout);
    std::fputs("       corvanel --version\n\n"
               "Exit status: 0 success, 1 the operation failed, 2 usage error.\n"
               "'corvanel SUBCOMMAND --help' tells more; so does corvanel(1).\n",
        stdout);
}
