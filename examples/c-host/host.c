/* Encrypts a file and a text and decrypts them again, through the installed
 * library found with pkg-config. Writes FILE.enc and FILE.dec.
 * Usage: host FILE PASSWORD */
#include <corvanel_encrypt.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: %s FILE PASSWORD\n", argv[0]);
        return 2;
    }
    const char* password = argv[2];
    char encryptedFile[1024];
    char decryptedFile[1024];
    snprintf(encryptedFile, sizeof encryptedFile, "%s.enc", argv[1]);
    snprintf(decryptedFile, sizeof decryptedFile, "%s.dec", argv[1]);
    if (cEncryptFile(argv[1], encryptedFile, password, 0, 1) != 0
        || cDecryptFile(encryptedFile, decryptedFile, password, 0, 1) != 0)
        return 1;

    /* calloc: an output text must hold a string (here the empty one) on entry;
     * the process ends on failure, so nothing is freed then. */
    const char* text = "Meet me at the old mill at nine.";
    const size_t length = strlen(text);
    char* cipherText = calloc(CORVANEL_ENCRYPT_TEXT_CAPACITY(length), 1);
    if (cipherText == NULL || cEncryptText(text, cipherText, password, 0, 1) != 0) return 1;
    char* plainText = calloc(CORVANEL_DECRYPT_TEXT_CAPACITY(strlen(cipherText)), 1);
    if (plainText == NULL || cDecryptText(cipherText, plainText, password, 0, 1) != 0) return 1;
    if (strcmp(plainText, text) != 0) return 1;

    printf("C host: %s -> %s -> %s; text of %zu bytes -> %zu -> \"%s\"\n", argv[1], encryptedFile,
        decryptedFile, length, strlen(cipherText), plainText);
    free(plainText);
    free(cipherText);
    return 0;
}
