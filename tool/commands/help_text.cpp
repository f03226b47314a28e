#include "help_text.h"

#include <cstdint>

#include "age_decryption.h"
#include "ciphertext_form.h"
#include "help_words.h"

namespace {

// Which subcommands an option belongs to: one bit each.
constexpr std::uint32_t Bit(Subcommand subcommand)
{
    return 1u << static_cast<unsigned>(subcommand);
}
constexpr std::uint32_t kEncrypt = Bit(Subcommand::kEncrypt);
constexpr std::uint32_t kDecrypt = Bit(Subcommand::kDecrypt);
constexpr std::uint32_t kEncryptText = Bit(Subcommand::kEncryptText);
constexpr std::uint32_t kDecryptText = Bit(Subcommand::kDecryptText);
constexpr std::uint32_t kIdentify = Bit(Subcommand::kIdentify);
constexpr std::uint32_t kMigrate = Bit(Subcommand::kMigrate);
constexpr std::uint32_t kCheck = Bit(Subcommand::kCheck);
constexpr std::uint32_t kWithPassword = kEncrypt | kDecrypt | kEncryptText | kDecryptText | kMigrate | kCheck;
constexpr std::uint32_t kEvery = kWithPassword | kIdentify;

struct OptionHelp {
    std::uint32_t subcommands;
    const char* lines;
};

// In the order --help shows them.
const OptionHelp kOptionHelp[] = {
    {kEncrypt,
        "  --armor      write the ciphertext as base64 lines of at most 76 characters,\n"
        "               so that any file travels as text\n"
        "  --hex        with --armor: hex lines instead\n"},
    {kDecrypt,
        "  --armor      read INPUT as base64 lines, whatever it looks like (armour\n"
        "               that decodes to whole 8-byte blocks is recognised without it)\n"
        "  --hex        with --armor: hex armour\n"},
    {kEncrypt,
        "  --suffix S   every operand is an INPUT, written to INPUT followed by S;\n"
        "               each file is reported, the password asked once\n"},
    {kDecrypt,
        "  --suffix S   every operand is an INPUT ending in S, written to INPUT without S;\n"
        "               each file is reported, the password asked once\n"},
    {kEncrypt | kDecrypt, kRecursiveHelp},
    {kEncrypt | kDecrypt,
        "  --output-dir DIR\n"
        "               with --suffix: each output under DIR at the input's relative\n"
        "               path (a folder named keeps its last name), folders made as needed;\n"
        "               a line at the end counts the files done, failed and skipped\n"},
    {kMigrate,
        "  --new-pass SRC\n"
        "               the age passphrase, from a SRC as for --pass; without it the\n"
        "               terminal asks twice (Enter keeps the old password), and with\n"
        "               no terminal the old password is kept\n"
        "  --work-factor N\n"
        "               scrypt's work factor, 10 to 22 (default 18: about a second and\n"
        "               256 MiB; each step doubles both)\n"
        "  --remove     remove each old file once its age file is proven and on disk,\n"
        "               only while unchanged since it was opened and not a link\n"
        "  --suffix S   only INPUTs whose names end in S are old files\n"
        "  -r, --recursive\n"
        "               with --suffix: every regular file under the folders named\n"
        "               whose name ends in S; symbolic links are skipped\n"
        "  --output-dir DIR\n"
        "               each age file under DIR at the input's relative path (a folder\n"
        "               named keeps its last name), folders made as needed\n"
        "  --force      replace an existing INPUT.age\n"
        "  --recipient R\n"
        "               write each age file to age's X25519 recipient R (age1...), in\n"
        "               place of a passphrase; give it again for more recipients\n"
        "  --recipients-file FILE\n"
        "               the recipients FILE holds, one a line ('#' comments), as age\n"
        "               reads them\n"},
    {kDecrypt | kCheck | kIdentify,
        "  --identity FILE\n"
        "               read age files with the identities FILE holds (AGE-SECRET-KEY-1...\n"
        "               lines, '#' comments), as age -d -i does; no password is asked\n"},
    {kEncrypt | kDecrypt | kMigrate | kCheck,
        "  -j N, --jobs N\n"
        "               work on N files at once (default: one a processor; migrate\n"
        "               lowers it to the memory scrypt needs); lines come in order\n"},
    {kEncrypt,
        "  --to-text    the library's text form on standard output\n"
        "  --hex, --base64\n"
        "               with --to-text: that text as hex or base64\n"},
    {kDecrypt, "  --to-text    the plaintext on standard output, as the library's text form gives it\n"},
    {kDecrypt | kCheck | kMigrate,
        "  --form stream|piece\n"
        "               the layout instead of the one found (one window that reads both\n"
        "               ways to different bytes needs it)\n"},
    {kEncryptText,
        "  --hex        write the ciphertext as lower-case hex and a newline\n"
        "  --base64     write the ciphertext as base64 and a newline\n"
        "  -o FILE      write the ciphertext's raw bytes to FILE\n"},
    {kDecryptText,
        "  --hex        read the ciphertext as hex\n"
        "  --base64     read the ciphertext as base64\n"
        "  -o FILE      write the plaintext to FILE\n"},
    {kEncrypt | kEncryptText,
        "  --force      replace an existing OUTPUT or FILE; write raw ciphertext to a\n"
        "               terminal\n"},
    {kDecrypt | kDecryptText, "  --force      replace an existing OUTPUT or FILE\n"},
    {kEncrypt | kEncryptText, "  --allow-empty-password\n               encrypt with an empty password\n"},
    {kMigrate, "  --allow-empty-password\n               take an empty age passphrase\n"},
    {kEncrypt | kEncryptText,
        "  --allow-long-password\n"
        "               encrypt with a password over 255 bytes, of which the first 255 count\n"},
    {kWithPassword,
        "  --pass SRC   where the password comes from:\n"
        "                 pass:PASSWORD  the password itself (visible to other users)\n"
        "                 env:VAR        the environment variable VAR\n"
        "                 file:PATH      the first line of the file PATH\n"
        "                 fd:N           the first line read from file descriptor N\n"
        "                 stdin          the first line of standard input\n"
        "               Lines end in LF or CRLF, within 4096 bytes.\n"
        "               Without it the password is asked on the terminal.\n"},
    {kWithPassword, kPasswordEncodingHelp},
    {kEvery,
        "  -q, --quiet  no messages; the exit status still tells\n"
        "  -v, --verbose\n"
        "               after a failure, the library's own message in brackets\n"
        "  -h, --help   show this help\n"
        "  -V, --version\n"},
};

constexpr const char* kEncryptUsage
    = "usage: corvanel encrypt [OPTIONS] [--armor [--hex]] INPUT OUTPUT\n"
      "       corvanel encrypt [OPTIONS] [--armor [--hex]] [-r] [--output-dir DIR] --suffix SUFFIX INPUT...\n"
      "       corvanel encrypt [OPTIONS] --to-text [--hex|--base64] INPUT\n";
constexpr const char* kDecryptUsage
    = "usage: corvanel decrypt [OPTIONS] [--armor [--hex]] INPUT OUTPUT\n"
      "       corvanel decrypt [OPTIONS] [--armor [--hex]] [-r] [--output-dir DIR] --suffix SUFFIX INPUT...\n"
      "       corvanel decrypt [OPTIONS] --to-text INPUT\n";
constexpr const char* kEncryptTextUsage
    = "usage: corvanel encrypt-text [OPTIONS] [--hex|--base64] [-o FILE] [TEXT]\n";
constexpr const char* kDecryptTextUsage
    = "usage: corvanel decrypt-text [OPTIONS] [--hex|--base64] [-o FILE] [TEXT]\n";
constexpr const char* kIdentifyUsage = "usage: corvanel identify [--identity FILE] [-q] FILE...\n";
constexpr const char* kMigrateUsage
    = "usage: corvanel migrate [OPTIONS] [--new-pass SRC] [--work-factor N] [--form stream|piece]\n"
      "                        [--remove] [-r --suffix SUFFIX] [--output-dir DIR] [-j N] INPUT...\n"
      "       corvanel migrate [OPTIONS] --recipient R|--recipients-file FILE ... INPUT...\n";
constexpr const char* kCheckUsage = "usage: corvanel check [--pass SRC] [--password-encoding ENC] [--form "
                                    "stream|piece] [-j N] [-q] FILE...\n"
                                    "       corvanel check --identity FILE [-j N] [-q] FILE...\n";

constexpr const char* kCheckAgeNote
    = "An age file (binary or armoured, from a file or a pipe) is opened with\n"
      "the password as its passphrase, 'FILE: opens (age file)': its header and\n"
      "every chunk are authenticated, so a wrong passphrase never opens it.\n";
constexpr const char* kCheckWithoutAgeNote = "An age file is told apart, but this build does not open it.\n";

constexpr const char* kSecurityNote
    = "Security: 40-bit keys and no integrity check: this protects against casual reading only.\n";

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
    case Subcommand::kIdentify:
        return kIdentifyUsage;
    case Subcommand::kMigrate:
        return kMigrateUsage;
    case Subcommand::kCheck:
        return kCheckUsage;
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
               "whole (a zero byte) is refused, not cut.\n\n"
               "INPUT is taken in the layout it has (see identify --help): a stream-form\n"
               "file as ever, armour without --armor, and a piece-form text (from\n"
               "cEncryptTextFile) as the text it carries, and an age file, binary or\n"
               "armoured, from a file or a pipe, as an age file. A file without a zero\n"
               "byte is the piece form where encoding the text its pieces give, under\n"
               "the same password, gives back every byte of it (the piece encoding is\n"
               "deterministic), or where only the piece reading opens; else the stream\n"
               "form. One window that reads both ways to different bytes (a plaintext\n"
               "beginning with 0xA7) is not guessed: nothing is written, and --form\n"
               "says which it is.\n";
    case Subcommand::kEncryptText:
        return "Encrypts TEXT (absent or '-': all of standard input) into a ciphertext\n"
               "text on standard output, or with -o into the file FILE.\n";
    case Subcommand::kDecryptText:
        return "Decrypts the ciphertext TEXT (absent or '-': all of standard input) into\n"
               "a text on standard output, or with -o into the file FILE.\n";
    case Subcommand::kIdentify:
        return "Tells for each FILE ('-': standard input) which of the library's layouts\n"
               "it has, in a line 'FILE: KIND'. No password is needed: it is told from\n"
               "the length and the bytes, from what each layout can and cannot hold.\n\n"
               "  stream form, or not a ciphertext of ours\n"
               "                   a zero byte: from cEncryptFile, cEncryptFileText or\n"
               "                   encrypt, or any other file of whole 8-byte blocks;\n"
               "                   no piece-form text holds one\n"
               "  piece form       the text form of cEncryptText and cEncryptTextFile:\n"
               "                   no zero byte in %llu bytes or more, where a stream\n"
               "                   ciphertext holds one all but once in a million\n"
               "  armoured stream form\n"
               "                   hex or base64 lines (encrypt --armor; a piece-form\n"
               "                   text from encrypt-text --hex looks the same)\n"
               "  either form      no zero byte, too short to tell: up to 56 bytes both\n"
               "                   layouts are the same message, and below %llu bytes a\n"
               "                   stream ciphertext lacks a zero byte often enough\n"
               "  age file         begins with age-encryption.org/ or with the armour's\n"
               "                   -----BEGIN AGE ENCRYPTED FILE-----: what migrate\n"
               "                   writes and decrypt reads, or what age wrote\n"
               "  not a ciphertext of ours\n"
               "                   empty, or not whole 8-byte blocks\n\n"
               "Exit status 0 when every FILE could be read, whatever its kind.\n";
    case Subcommand::kMigrate:
        return "Moves each old file INPUT into age's format (age-encryption.org/v1, one\n"
               "scrypt recipient): decrypts it with the old password, in the layout it\n"
               "has (as decrypt finds it), writes INPUT.age, then reads that back and\n"
               "compares it with the plaintext before it counts as done. The age file\n"
               "gets the old file's owner, mode, times, attributes and ACL as cp -a gives\n"
               "them; an age file is never taken for an old one. A failure leaves no age\n"
               "file and the old file as it was; a line at the end counts the files\n"
               "done, failed and skipped. age -d reads the result, and so does corvanel\n"
               "decrypt.\n";
    case Subcommand::kCheck:
        return "Tells for each FILE ('-': standard input) whether the password opens it,\n"
               "in a line 'FILE: opens (FORM)' or 'FILE: does not open'. Each is decrypted\n"
               "in memory, in the form it has (see identify), and nothing is written.\n\n"
               "No layout has an integrity check: a wrong password opens a file about\n"
               "one time in 256, whatever its form.\n"
               "%s\n"
               "%s"
               "Exit status 0 when every FILE opens, 1 otherwise.\n";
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
    std::fprintf(stream,
        "usage: corvanel encrypt|decrypt|encrypt-text|decrypt-text|identify|%scheck [OPTIONS] ...\n"
        "       corvanel -h|--help | -V|--version | SUBCOMMAND --help\n",
        kReadsAgeFiles ? "migrate|" : "");
}

void PrintHelp(const Subcommand* subcommand)
{
    if (subcommand != nullptr) {
        std::fputs(UsageOf(*subcommand), stdout);
        std::fputc('\n', stdout);
        const auto shortestPiece = static_cast<unsigned long long>(kShortestProvenPieceForm);
        // Each description holds the conversions of its own arguments.
        if (*subcommand == Subcommand::kCheck)
            std::printf(DescriptionOf(*subcommand), kReadsAgeFiles ? kCheckAgeNote : kCheckWithoutAgeNote,
                kCheckEncodingsNote);
        else
            std::printf(DescriptionOf(*subcommand), shortestPiece, shortestPiece);
        if (*subcommand == Subcommand::kEncrypt || *subcommand == Subcommand::kDecrypt) {
            std::fputc('\n', stdout);
            std::fputs(kOutputNote, stdout);
        }
        std::fputc('\n', stdout);
        for (const OptionHelp& option : kOptionHelp)
            if ((option.subcommands & Bit(*subcommand)) != 0) std::fputs(option.lines, stdout);
        std::fputc('\n', stdout);
        std::fputs(kSecurityNote, stdout);
        return;
    }
    std::fputs("corvanel: password-based encryption of files and texts.\n\n", stdout);
    for (const Subcommand each : {Subcommand::kEncrypt, Subcommand::kDecrypt, Subcommand::kEncryptText,
             Subcommand::kDecryptText, Subcommand::kIdentify, Subcommand::kMigrate, Subcommand::kCheck})
        if (each != Subcommand::kMigrate || kReadsAgeFiles) std::fputs(UsageOf(each), stdout);
    std::fputs("       corvanel -V|--version\n\n"
               "Exit status: 0 success, 1 the operation failed, 2 usage error.\n"
               "'corvanel SUBCOMMAND --help' tells more; so does corvanel(1).\n\n",
        stdout);
    std::fputs(kSecurityNote, stdout);
}
