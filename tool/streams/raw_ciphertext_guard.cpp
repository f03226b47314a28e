#include "raw_ciphertext_guard.h"

#include "tool_messages.h"

bool RefusesRawCiphertext(bool toTerminal, bool force)
{
    if (force || !toTerminal) return false;
    ReportFailure("refusing to write raw ciphertext to a terminal: redirect it to a file, use --armor "
                  "(--hex or --base64 for texts), or --force");
    return true;
}
