// The words of --help that tell how Windows files, names and encodings
// behave.
#include "help_words.h"

const char* const kOutputNote
    = "INPUT '-' is standard input, OUTPUT '-' standard output. OUTPUT is replaced\n"
      "only once complete, keeping the old file's attributes and access rights;\n"
      "a device is written directly, and NUL needs no --force.\n";

const char* const kRecursiveHelp
    = "  -r, --recursive\n"
      "               with --suffix: every regular file under the folders named;\n"
      "               symbolic links and junctions are not followed but skipped,\n"
      "               and so are files found that already end in S (encrypt) or do\n"
      "               not (decrypt)\n";

const char* const kPasswordEncodingHelp
    = "  --password-encoding ENC\n"
      "               the password in the bytes a host working in ENC passes;\n"
      "               without it, in the system's ANSI code page, as legacy hosts\n"
      "               on this system passed it. ENC: cpN or windows-N (code page N),\n"
      "               iso-8859-N, latin1, koi8-r, koi8-u, shift_jis, gbk, big5,\n"
      "               euc-kr, us-ascii, utf-8\n";

const char* const kCheckEncodingsNote
    = "Without --password-encoding, the password is tried in the system's ANSI\n"
      "code page and, when it is not ASCII and that does not open a FILE, in\n"
      "UTF-8 and cp1252, the code page of Western Windows hosts; the line then\n"
      "says which opened it.\n\n";
