"""Encrypts a file and a text and decrypts them again, through the installed
library loaded with ctypes. Writes FILE.enc and FILE.dec.
Usage: python3 host.py FILE PASSWORD"""
import ctypes
import os
import sys

library = ctypes.CDLL("libcorvanelencrypt.so.1")
for name in ("cEncryptFile", "cDecryptFile", "cEncryptText", "cDecryptText"):
    function = getattr(library, name)
    function.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_char_p,
                         ctypes.c_int32, ctypes.c_int32]
    function.restype = ctypes.c_int32


def encrypt_text_capacity(length):  # CORVANEL_ENCRYPT_TEXT_CAPACITY
    return 56 * (1 if length == 0 else (length + 47) // 48) + 16 + 1


def decrypt_text_capacity(length):  # CORVANEL_DECRYPT_TEXT_CAPACITY
    return length + 1


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: host.py FILE PASSWORD")
    source = os.fsencode(sys.argv[1])
    password = os.fsencode(sys.argv[2])
    encrypted_file, decrypted_file = source + b".enc", source + b".dec"
    if (library.cEncryptFile(source, encrypted_file, password, 0, 1) != 0
            or library.cDecryptFile(encrypted_file, decrypted_file, password, 0, 1) != 0):
        sys.exit(1)

    # create_string_buffer zero-fills: an output text must hold a string on entry.
    text = b"Meet me at the old mill at nine."
    cipher_text = ctypes.create_string_buffer(encrypt_text_capacity(len(text)))
    if library.cEncryptText(text, cipher_text, password, 0, 1) != 0:
        sys.exit(1)
    plain_text = ctypes.create_string_buffer(decrypt_text_capacity(len(cipher_text.value)))
    if library.cDecryptText(cipher_text, plain_text, password, 0, 1) != 0 or plain_text.value != text:
        sys.exit(1)
    print(f"Python host: {sys.argv[1]} -> {os.fsdecode(encrypted_file)} -> "
          f"{os.fsdecode(decrypted_file)}; text of {len(text)} bytes -> "
          f"{len(cipher_text.value)} -> \"{plain_text.value.decode()}\"")


main()
