// The words of --help that tell how Linux files, names and encodings behave.
#include "help_words.h"

const char* const kOutputNote
    = "INPUT '-' is standard input, OUTPUT '-' standard output. OUTPUT is replaced\n"
      "only once complete (a symbolic link is followed); a FIFO or device is\n"
      "written directly, and a character device such as /dev/null needs no --force.\n";

const char* const kRecursiveHelp
    = "  -r, --recursive\n"
      "               with --suffix: every regular file under the folders named;\n"
      "               symbolic links are not followed but skipped, and so are\n"
      "               files found that already end in S (encrypt) or do not (decrypt)\n";

const char* const kPasswordEncodingHelp
    = "  --password-encoding ENC\n"
      "               the password (taken as UTF-8) in the bytes a host working in\n"
      "               ENC passes: cp1252, cp850, latin1, utf-8, any that iconv knows\n";

const char* const kCheckEncodingsNote
    = "Without --password-encoding, a password that is not ASCII is also tried\n"
      "in cp1252, the code page of Western Windows hosts, where UTF-8 does not\n"
      "open a FILE; the line then says which opened it.\n\n";
