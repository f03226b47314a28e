// Raw ciphertext is no text: on a terminal it shows as noise and may send
// control sequences. It goes to a terminal only when forced.
#pragma once

// Reports and returns true when descriptor is a terminal and force is unset.
bool RefusesRawCiphertext(int descriptor, bool force);
