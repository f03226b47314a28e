/* Password-based encryption of files and texts.
 *
 * Every function takes the same five arguments and returns 0 when the whole
 * request succeeded, 1 when it failed:
 *
 *   source       a file name for cEncryptFile, cDecryptFile, cEncryptFileText
 *                and cDecryptFileText (the word after the verb names the
 *                source), a NUL-terminated input text for cEncryptText,
 *                cDecryptText, cEncryptTextFile and cDecryptTextFile.
 *   destination  a file name for the operations whose name ends in "File",
 *                otherwise a writable output text buffer owned by the caller
 *                (see below).
 *   password     any bytes up to the first zero; the empty password is valid.
 *                Only the first 255 bytes count.
 *   reserved     unused.
 *   showErrors   when its low-order byte is non-zero, a failure's one-line
 *                message is shown (a message box on Windows, a line on
 *                standard error elsewhere).
 *
 * Names are passed as bytes: byte b is character U+00b, no code-page
 * translation. A file name longer than the platform takes (255 characters on
 * Windows, PATH_MAX - 1 bytes elsewhere) is refused rather than cut. Null
 * pointers are refused with result 1.
 *
 * Calls may run at once from any number of threads and processes: each gives
 * the result and message it would give alone. Calls at once must not share an
 * output buffer or a destination file. A shown message holds up only the
 * call that shows it. The Linux library serves up to 1024 calls at once; one
 * more fails with "Error 8009000e during CryptAcquireContext!".
 *
 * Layouts. A file source is encrypted as one message (the stream format, of
 * 8 * (S / 8 + 1) bytes for S source bytes). A text source is encrypted in
 * pieces: each piece of up to 55 text bytes is encrypted on its own, preceded
 * by as many 0xA7 marker bytes as it takes for its ciphertext to hold no zero
 * byte, and every cipher piece but the last is exactly
 * CORVANEL_CIPHER_PIECE_BYTES. Neither
 * layout carries a header, salt or integrity check: a wrong password either
 * fails or yields other bytes.
 *
 * Output texts. On entry the buffer must hold a NUL-terminated string (normally
 * empty); its bytes and terminator are cleared first, then the result is
 * appended and kept terminated. After a failure it keeps what was appended
 * before it. The library cannot see the buffer's size: provide at least
 * (L is the input text's length, S the source file's size, in bytes)
 *
 *   cEncryptText      CORVANEL_ENCRYPT_TEXT_CAPACITY(L)
 *   cDecryptText      CORVANEL_DECRYPT_TEXT_CAPACITY(L)
 *   cEncryptFileText  CORVANEL_ENCRYPT_FILE_TEXT_CAPACITY(S)
 *   cDecryptFileText  CORVANEL_DECRYPT_FILE_TEXT_CAPACITY(S)
 *
 * Destination files. A failed call leaves an existing destination file as it
 * was and creates none: the output goes to a temporary file in the
 * destination's folder, which takes the destination's place, with its
 * permissions, only once the call has succeeded. A symbolic link keeps
 * pointing to its target, which is replaced. A destination that is not a
 * regular file (a device, a pipe), has several names, or beside which no
 * file can be created (or, on Linux, whose owner a replacement could not
 * keep), is written directly and keeps what was written before a failure.
 * Refusals that depend on the input alone come before any file is opened.
 */
#ifndef CORVANEL_ENCRYPT_H
#define CORVANEL_ENCRYPT_H

#include <stdint.h>

#if defined(_WIN32)
#define CORVANEL_CALL __stdcall
#else
#define CORVANEL_CALL
#endif

#if defined(CORVANEL_ENCRYPT_BUILDING) && !defined(_WIN32)
#define CORVANEL_API __attribute__((visibility("default")))
#else
#define CORVANEL_API
#endif

/* The piece format's sizes: a text's pieces carry CORVANEL_PIECE_TEXT_BYTES
 * text bytes each wherever the text allows (the 48-byte grid), and each
 * becomes a cipher piece of CORVANEL_CIPHER_PIECE_BYTES; a piece placed around
 * 0xA7 bytes or needing many markers may carry fewer or more, which can add
 * one short cipher piece of at most CORVANEL_SHORT_PIECE_BYTES at the end. */
#define CORVANEL_PIECE_TEXT_BYTES 48u
#define CORVANEL_CIPHER_PIECE_BYTES 56u
#define CORVANEL_SHORT_PIECE_BYTES 16u

/* Output capacities in bytes, terminator included. They compute in 64 bits,
 * as uint64_t, so that no size of 32 or fewer bits wraps: where size_t is 32
 * bits, check that the capacity fits before allocating it. */
#define CORVANEL_ENCRYPT_TEXT_CAPACITY(L)                                                                    \
    (CORVANEL_CIPHER_PIECE_BYTES                                                                             \
            * ((uint64_t)(L) == 0                                                                            \
                    ? (uint64_t)1                                                                            \
                    : ((uint64_t)(L) + CORVANEL_PIECE_TEXT_BYTES - 1u) / CORVANEL_PIECE_TEXT_BYTES)          \
        + CORVANEL_SHORT_PIECE_BYTES + 1u)
#define CORVANEL_DECRYPT_TEXT_CAPACITY(L) ((uint64_t)(L) + 1u)
#define CORVANEL_ENCRYPT_FILE_TEXT_CAPACITY(S) (8u * ((uint64_t)(S) / 8u + 1u) + 1u)
#define CORVANEL_DECRYPT_FILE_TEXT_CAPACITY(S) ((uint64_t)(S) + 1u)

#ifdef __cplusplus
extern "C" {
#endif

/* File to file, stream format. Fails with "Error Opening the Destination
 * File!" when destination names the source file itself. */
CORVANEL_API int32_t CORVANEL_CALL cEncryptFile(
    const char* source, char* destination, const char* password, int32_t reserved, int32_t showErrors);
CORVANEL_API int32_t CORVANEL_CALL cDecryptFile(
    const char* source, char* destination, const char* password, int32_t reserved, int32_t showErrors);

/* Text to text, piece format. Encryption refuses a text that begins with
 * 0xA7, or whose 0xA7 bytes leave no way to place the pieces so that none
 * begins with one: decryption drops every leading 0xA7 of a piece. A
 * decrypted piece keeps only its bytes before a zero byte. */
CORVANEL_API int32_t CORVANEL_CALL cEncryptText(
    const char* source, char* destination, const char* password, int32_t reserved, int32_t showErrors);
CORVANEL_API int32_t CORVANEL_CALL cDecryptText(
    const char* source, char* destination, const char* password, int32_t reserved, int32_t showErrors);

/* File to text, stream format. Encryption fails when the ciphertext holds a
 * zero byte, which a text cannot carry: in practice only small files fit.
 * Decryption drops the 0xA7 bytes at the start of every 1000-byte chunk and
 * keeps a chunk's bytes only up to a zero byte. */
CORVANEL_API int32_t CORVANEL_CALL cEncryptFileText(
    const char* source, char* destination, const char* password, int32_t reserved, int32_t showErrors);
CORVANEL_API int32_t CORVANEL_CALL cDecryptFileText(
    const char* source, char* destination, const char* password, int32_t reserved, int32_t showErrors);

/* Text to file, piece format: the file holds the cipher pieces with no
 * terminator. Decryption writes every byte of each decrypted piece, those
 * after a zero byte as zeros. */
CORVANEL_API int32_t CORVANEL_CALL cEncryptTextFile(
    const char* source, char* destination, const char* password, int32_t reserved, int32_t showErrors);
CORVANEL_API int32_t CORVANEL_CALL cDecryptTextFile(
    const char* source, char* destination, const char* password, int32_t reserved, int32_t showErrors);

#ifdef __cplusplus
}
#endif

#endif
