"""The package and the C library it is built from give the same bytes for
every operation, and what one writes the other reads."""
import ctypes
import os

import pytest

import corvanel_encrypt as corvanel
from conftest import seeded_bytes

PASSWORD = b"shared secret \xe9"
TEXT = b"Meet me at the old mill at nine. " * 4
NOTE = b"a short note"  # its ciphertext fits in a text under PASSWORD


def c_to_text(function, source, capacity):
    output = ctypes.create_string_buffer(capacity)
    assert function(source, output, PASSWORD, 0, 0) == 0
    return output.value


def c_to_file(function, source, destination):
    assert function(source, os.fsencode(destination), PASSWORD, 0, 0) == 0
    return destination.read_bytes()


@pytest.fixture()
def files(tmp_path):
    (tmp_path / "plain").write_bytes(seeded_bytes(2500, seed=4))
    (tmp_path / "note").write_bytes(NOTE)
    return tmp_path


def test_every_operation_gives_the_c_librarys_bytes(c_library, files):
    plain, note = files / "plain", files / "note"
    name = os.fsencode

    corvanel.encrypt_file(plain, files / "py.enc", PASSWORD)
    c_cipher = c_to_file(c_library.cEncryptFile, name(plain), files / "c.enc")
    assert (files / "py.enc").read_bytes() == c_cipher

    corvanel.decrypt_file(files / "c.enc", files / "py.dec", PASSWORD)
    assert (files / "py.dec").read_bytes() == c_to_file(c_library.cDecryptFile, name(files / "py.enc"),
                                                        files / "c.dec") == plain.read_bytes()

    cipher_text = corvanel.encrypt_text(TEXT, PASSWORD)
    assert cipher_text == c_to_text(c_library.cEncryptText, TEXT, 56 * 4 + 17)
    assert corvanel.decrypt_text(cipher_text, PASSWORD) == c_to_text(
        c_library.cDecryptText, cipher_text, len(cipher_text) + 1) == TEXT

    note_cipher = corvanel.encrypt_file_to_text(note, PASSWORD)
    assert note_cipher == c_to_text(c_library.cEncryptFileText, name(note), 8 * (len(NOTE) // 8 + 1) + 1)
    (files / "note.enc").write_bytes(note_cipher)
    assert corvanel.decrypt_file_to_text(files / "note.enc", PASSWORD) == c_to_text(
        c_library.cDecryptFileText, name(files / "note.enc"), len(note_cipher) + 1) == NOTE

    corvanel.encrypt_text_to_file(TEXT, files / "py.text.enc", PASSWORD)
    assert (files / "py.text.enc").read_bytes() == c_to_file(
        c_library.cEncryptTextFile, TEXT, files / "c.text.enc") == cipher_text
    corvanel.decrypt_text_to_file(cipher_text, files / "py.text", PASSWORD)
    assert (files / "py.text").read_bytes() == c_to_file(
        c_library.cDecryptTextFile, cipher_text, files / "c.text") == TEXT
