// Raw ciphertext is no text: on a terminal it shows as noise and may send
// control sequences. It goes to a terminal only when forced.
#pragma once

// Reports and returns true when the output is a terminal and force is unset.
bool RefusesRawCiphertext(bool toTerminal, bool force);
