"""Every operation with every kind of argument it takes, and the failures a
caller meets: the library's exact messages, and arguments it cannot carry."""
import os
import typing
from pathlib import Path

import pytest

import corvanel_encrypt as corvanel
from conftest import seeded_bytes

PASSWORD = "pässwörd"
# What a test passes for a file name: the three kinds a path may be.
PATH_KINDS = {"str": str, "bytes": os.fsencode, "PathLike": Path}


@pytest.mark.parametrize("kind", PATH_KINDS.values(), ids=PATH_KINDS.keys())
def test_file_operations_round_trip_with_every_kind_of_path(tmp_path, kind):
    plain = seeded_bytes(3001, seed=1)
    (tmp_path / "plain").write_bytes(plain)
    corvanel.encrypt_file(kind(tmp_path / "plain"), kind(tmp_path / "cipher"), PASSWORD)
    corvanel.decrypt_file(kind(tmp_path / "cipher"), kind(tmp_path / "back"), PASSWORD)
    assert (tmp_path / "back").read_bytes() == plain

    note = b"a short note"
    (tmp_path / "note").write_bytes(note)
    cipher = corvanel.encrypt_file_to_text(kind(tmp_path / "note"), PASSWORD)
    corvanel.encrypt_file(tmp_path / "note", tmp_path / "note.enc", PASSWORD)
    assert cipher == (tmp_path / "note.enc").read_bytes()
    assert corvanel.decrypt_file_to_text(kind(tmp_path / "note.enc"), PASSWORD) == note

    text = "Meet me at the old mill at nine. " * 5
    corvanel.encrypt_text_to_file(text, kind(tmp_path / "text.enc"), PASSWORD)
    assert (tmp_path / "text.enc").read_bytes() == corvanel.encrypt_text(text, PASSWORD)
    corvanel.decrypt_text_to_file((tmp_path / "text.enc").read_bytes(), kind(tmp_path / "text"), PASSWORD)
    assert (tmp_path / "text").read_text() == text


def test_file_names_are_their_bytes(tmp_path):
    # Not valid UTF-8: a bytes name reaches the file system unchanged, and a
    # str name through the file system's encoding.
    name = os.fsencode(tmp_path) + b"/caf\xe9-\x80\xff"
    with open(name, "wb") as file:
        file.write(b"bytes in the name")
    corvanel.encrypt_file(name, name + b".enc", PASSWORD)
    corvanel.decrypt_file(os.fsdecode(name + b".enc"), os.fsdecode(name + b".dec"), PASSWORD)
    with open(name + b".dec", "rb") as file:
        assert file.read() == b"bytes in the name"


TEXTS = {
    "ascii": "Meet me at the old mill at nine.",
    "accents and CJK": "Grüße aus Köln, 東京から",
    "empty": "",
    "several pieces": "".join(chr(0x20 + i % 0x5F) for i in range(1000)),
}


@pytest.mark.parametrize("text", TEXTS.values(), ids=TEXTS.keys())
def test_texts_round_trip_as_str_and_as_bytes(text):
    encoded = text.encode("utf-8")
    cipher = corvanel.encrypt_text(text, PASSWORD)
    assert b"\0" not in cipher
    assert corvanel.encrypt_text(encoded, PASSWORD.encode("utf-8")) == cipher
    assert corvanel.decrypt_text(cipher, PASSWORD) == encoded
    assert corvanel.decrypt_text(cipher, PASSWORD.encode("utf-8")) == encoded


def test_random_bytes_round_trip_through_every_text_operation(tmp_path):
    text = seeded_bytes(5000, seed=2, lowest=1).replace(b"\xa7", b"\xa8")
    password = seeded_bytes(40, seed=3, lowest=1)
    assert corvanel.decrypt_text(corvanel.encrypt_text(text, password), password) == text
    corvanel.encrypt_text_to_file(text, tmp_path / "cipher", password)
    corvanel.decrypt_text_to_file((tmp_path / "cipher").read_bytes(), tmp_path / "back", password)
    assert (tmp_path / "back").read_bytes() == text


def test_str_is_encoded_with_the_encoding_given():
    cipher = corvanel.encrypt_text("café", "mot de passe é", encoding="cp1252")
    assert cipher == corvanel.encrypt_text(b"caf\xe9", b"mot de passe \xe9")
    assert corvanel.decrypt_text(cipher, "mot de passe é", encoding="cp1252") == b"caf\xe9"
    with pytest.raises(UnicodeEncodeError):
        corvanel.encrypt_text("東京", PASSWORD, encoding="cp1252")


@pytest.mark.parametrize("call", [
    lambda: corvanel.encrypt_text(b"cut\0here", PASSWORD),
    lambda: corvanel.encrypt_text("cut\0here", PASSWORD),
    lambda: corvanel.decrypt_text(b"ab\0cd", PASSWORD),
    lambda: corvanel.encrypt_text("text", b"pass\0word"),
    lambda: corvanel.encrypt_text("text", "pass\0word"),
    lambda: corvanel.encrypt_text_to_file(b"cut\0here", "out", PASSWORD),
    lambda: corvanel.encrypt_file(b"plain\0name", "out", PASSWORD),
    lambda: corvanel.decrypt_file_to_text("name", b"pass\0word"),
], ids=["bytes text", "str text", "ciphertext", "bytes password", "str password", "text to file",
        "file name", "file-to-text password"])
def test_a_zero_byte_is_a_value_error_never_a_silent_cut(call):
    with pytest.raises(ValueError, match="holds a zero byte"):
        call()


def chunks(*parts):
    """A plaintext of 1000-byte chunks, each given by its first bytes and
    filled with a byte that is neither zero nor the marker."""
    return b"".join(part + b"x" * (1000 - len(part)) for part in parts)


@pytest.mark.parametrize("plain", [
    b"\0" + chunks(b"")[1:],
    chunks(b"", b"ab\0cd", b""),
    chunks(b"", b"")[:-1] + b"\0",
    chunks(b"\xa7 leads the first chunk"),
    chunks(b"", b"\xa7\xa7 lead the second chunk", b""),
], ids=["zero byte first", "zero byte inside", "zero byte last", "marker at the start",
        "markers at a chunk's start"])
def test_decrypting_a_file_to_a_text_that_would_be_cut_is_an_error_naming_decrypt_file(tmp_path, plain):
    (tmp_path / "plain").write_bytes(plain)
    corvanel.encrypt_file(tmp_path / "plain", tmp_path / "cipher", PASSWORD)
    with pytest.raises(corvanel.Error) as raised:
        corvanel.decrypt_file_to_text(tmp_path / "cipher", PASSWORD)
    assert type(raised.value) is corvanel.Error and "decrypt_file" in str(raised.value)
    # A wrong password is still told as one, however its bytes come out.
    with pytest.raises(corvanel.WrongPasswordError):
        corvanel.decrypt_file_to_text(tmp_path / "cipher", "not " + PASSWORD)


def test_decrypting_a_file_to_a_text_keeps_markers_that_lead_no_chunk(tmp_path):
    plain = chunks(b"", b"x\xa7 follows a byte", b"") + b"y" + b"\xa7" * 998
    (tmp_path / "plain").write_bytes(plain)
    corvanel.encrypt_file(tmp_path / "plain", tmp_path / "cipher", PASSWORD)
    assert corvanel.decrypt_file_to_text(tmp_path / "cipher", PASSWORD) == plain


def test_every_public_function_has_annotations_that_typing_resolves():
    for name in corvanel.__all__:
        value = getattr(corvanel, name)
        if callable(value) and not isinstance(value, type):
            hints = typing.get_type_hints(value)
            assert "return" in hints, name
