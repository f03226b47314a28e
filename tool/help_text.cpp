#include "help_text.h"

namespace {

constexpr const char* kEncryptUsage
    = "usage: corvanel encrypt [OPTIONS] [--armor [--hex]] INPUT OUTPUT\n"
      "       corvanel encrypt [OPTIONS] [--armor [--hex]] --suffix SUFFIX INPUT...\n"
      "       corvanel encrypt [OPTIONS] --to-text [--hex|--base64] INPUT\n";
constexpr const char* kDecryptUsage
    = "usage: corvanel decrypt [OPTIONS] [--armor [--hex]] INPUT OUTPUT\n"
      "       corvanel decrypt [OPTIONS] [--armor [--hex]] --suffix SUFFIX INPUT...\n"
      "       corvanel decrypt [OPTIONS] --to-text INPUT\n";
constexpr const char* kEncryptTextUsage
    = "usage: corvanel encrypt-text [OPTIONS] [--hex|--base64] [-o FILE] [TEXT]\n";
constexpr const char* kDecryptTextUsage
    = "usage: corvanel decrypt-text [OPTIONS] [--hex|--base64] [-o FILE] [TEXT]\n";

constexpr const char* kSecurityNote
    = "Security: 40-bit keys and no integrity check: this protects against casual reading only.\n";

constexpr const char* kFileHelp
    = "INPUT '-' is standard input, OUTPUT '-' standard output. OUTPUT is replaced\n"
      "only once complete (a symbolic link is followed); a FIFO or device is\n"
      "written directly.\n\n"
      "  --armor      write (encrypt) or read (decrypt) the ciphertext as base64\n"
      "               lines of at most 76 characters, so that any file travels as text\n"
      "  --hex        with --armor: hex lines instead\n"
      "  --suffix S   every operand is an INPUT: encrypt writes INPUT followed by S,\n"
      "               decrypt takes S off; each file is reported, the password asked once\n";

constexpr const char* kCommonHelp
    = "  --force      replace an existing OUTPUT; write raw ciphertext to a terminal\n"
      "  --allow-empty-password\n"
      "               encrypt with an empty password (decrypting takes one anyway)\n"
      "  --allow-long-password\n"
      "               encrypt with a password over 255 bytes, of which the first 255 count\n"
      "  -q, --quiet  no messages; the exit status still tells\n";

constexpr const char* kPasswordHelp
    = "  --pass SRC   where the password comes from:\n"
      "                 pass:PASSWORD  the password itself (visible to other users)\n"
      "                 env:VAR        the environment variable VAR\n"
      "                 file:PATH      the first line of the file PATH\n"
      "                 fd:N           the first line read from file descriptor N\n"
      "                 stdin          the first line of standard input\n"
      "               Lines end in LF or CRLF, within 4096 bytes.\n"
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
        return "Encrypts the file INPUT into the file OUTPUT, or with --to-text into the\n"
               "library's ciphertext text on standard output (only small files give one:\n"
               "a ciphertext holding a zero byte is no text; --armor takes any file).\n";
    case Subcommand::kDecrypt:
        return "Decrypts the file INPUT into the file OUTPUT, or with --to-text into a\n"
               "text on standard output: a plaintext that the text form cannot carry\n"
               "whole (a zero byte) is refused, not cut.\n";
    case Subcommand::kEncryptText:
        return "Encrypts TEXT (absent or '-': all of standard input) into a ciphertext\n"
               "text on standard output, or with -o into the file FILE.\n\n"
               "  --hex        write the ciphertext as lower-case hex and a newline\n"
               "  --base64     write the ciphertext as base64 and a newline\n"
               "  -o FILE      write the ciphertext's raw bytes to FILE\n";
    case Subcommand::kDecryptText:
        return "Decrypts the ciphertext TEXT (absent or '-': all of standard input) into\n"
               "a text on standard output, or with -o into the file FILE.\n\n"
               "  --hex        read the ciphertext as hex\n"
               "  --base64     read the ciphertext as base64\n"
               "  -o FILE      write the plaintext to FILE\n";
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
               "       corvanel -h|--help | -V|--version | SUBCOMMAND --help\n",
        stream);
}

void PrintHelp(const Subcommand* subcommand)
{
    if (subcommand != nullptr) {
        std::fputs(UsageOf(*subcommand), stdout);
        std::fputc('\n', stdout);
        std::fputs(DescriptionOf(*subcommand), stdout);
        if (*subcommand == Subcommand::kEncrypt || *subcommand == Subcommand::kDecrypt) {
            std::fputc('\n', stdout);
            std::fputs(kFileHelp, stdout);
            std::fputs("  --to-text    the library's text form on standard output\n"
                       "  --hex, --base64\n"
                       "               with encrypt --to-text: that text as hex or base64\n",
                stdout);
        }
        std::fputs(kCommonHelp, stdout);
        std::fputs(kPasswordHelp, stdout);
        std::fputs("  -h, --help   show this help\n  -V, --version\n\n", stdout);
        std::fputs(kSecurityNote, stdout);
        return;
    }
    std::fputs("corvanel: password-based encryption of files and texts.\n\n", stdout);
    for (const Subcommand each :
        {Subcommand::kEncrypt, Subcommand::kDecrypt, Subcommand::kEncryptText, Subcommand::kDecryptText})
        std::fputs(UsageOf(each), stdout);
    std::fputs("       corvanel -V|--version\n\n"
               "Exit status: 0 success, 1 the operation failed, 2 usage error.\n"
               "'corvanel SUBCOMMAND --help' tells more; so does corvanel(1).\n\n",
        stdout);
    std::fputs(kSecurityNote, stdout);
}
