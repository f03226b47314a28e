#include "raw_ciphertext_guard.h"

#include <unistd.h>

#include "tool_messages.h"

bool RefusesRawCiphertext(int descriptor, bool force)
{
    if (force || isatty(descriptor) == 0) return false;
    ReportFailure("refusing to write raw ciphertext to a terminal: redirect it to a file, use --armor "
                  "(--hex or --base64 for texts), or --force");
    return true;
}
