// The eight exports: each is its operation's row, run in the common frame.
#include "corvanel_encrypt.h"

#include "operations.h"

extern "C" {

// The unnamed fourth parameter is ignored, here and in the other exports. For the file endpoints,
// source and destination are file names, and destination is not written to as a text.
int32_t CORVANEL_CALL cEncryptFile(
    const char* source, char* destination, const char* password, int32_t, int32_t showErrors)
{
    return RunOperation(kEncryptFile, source, destination, password, showErrors);
}

int32_t CORVANEL_CALL cDecryptFile(
    const char* source, char* destination, const char* password, int32_t, int32_t showErrors)
{
    return RunOperation(kDecryptFile, source, destination, password, showErrors);
}

// Here destination is the output text itself. Its size cannot be passed, so the caller must
// provide enough room, and it must hold a terminated string on entry, because clearing it measures
// it with strlen.
int32_t CORVANEL_CALL cEncryptText(
    const char* source, char* destination, const char* password, int32_t, int32_t showErrors)
{
    return RunOperation(kEncryptText, source, destination, password, showErrors);
}

int32_t CORVANEL_CALL cDecryptText(
    const char* source, char* destination, const char* password, int32_t, int32_t showErrors)
{
    return RunOperation(kDecryptText, source, destination, password, showErrors);
}

// Only source is a file name; destination is an output text under the same rules as in
// cEncryptText.
int32_t CORVANEL_CALL cEncryptFileText(
    const char* source, char* destination, const char* password, int32_t, int32_t showErrors)
{
    return RunOperation(kEncryptFileText, source, destination, password, showErrors);
}

// A zero byte in the decrypted data ends what is kept of the run handed to the output text, so
// this suits files that hold text.
int32_t CORVANEL_CALL cDecryptFileText(
    const char* source, char* destination, const char* password, int32_t, int32_t showErrors)
{
    return RunOperation(kDecryptFileText, source, destination, password, showErrors);
}

// The reverse mix: source is the text itself and destination names a file.
int32_t CORVANEL_CALL cEncryptTextFile(
    const char* source, char* destination, const char* password, int32_t, int32_t showErrors)
{
    return RunOperation(kEncryptTextFile, source, destination, password, showErrors);
}

int32_t CORVANEL_CALL cDecryptTextFile(
    const char* source, char* destination, const char* password, int32_t, int32_t showErrors)
{
    return RunOperation(kDecryptTextFile, source, destination, password, showErrors);
}

} // extern "C"
