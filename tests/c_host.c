/* A host written in C, linked against the shared library: the public header
 * compiles as C, and a text goes through the library and back. */
#include <stdio.h>
#include <string.h>

#include "corvanel_encrypt.h"

int main(void)
{
    const char text[] = "plain C host";
    char ciphertext[CORVANEL_ENCRYPT_TEXT_CAPACITY(sizeof text - 1)] = "";
    char plaintext[CORVANEL_DECRYPT_TEXT_CAPACITY(sizeof ciphertext)] = "";
    if (cEncryptText(text, ciphertext, "password", 0, 1) != 0) return 1;
    if (cDecryptText(ciphertext, plaintext, "password", 0, 1) != 0) return 1;
    if (strcmp(plaintext, text) != 0) {
        fprintf(stderr, "got back \"%s\"\n", plaintext);
        return 1;
    }
    return 0;
}
