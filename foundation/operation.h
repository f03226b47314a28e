// What an operation of the library is: the way it runs the cipher, and
// whether its source and its destination are a file or a text. Every layer
// that takes part in a call runs one of these.
#pragma once

enum class Direction { Encrypt, Decrypt };

enum class Endpoint { File, Text };

struct Operation {
    Direction direction;
    Endpoint source;
    Endpoint destination;
};
