"""identify and decrypt_any: the layout decision the command-line tool makes,
on the same kinds of fixtures as the C++ tests, made by the package's own
encryptions: stream files whose piece reading may also open, piece-form
texts with marker runs, one window, wrong passwords and age files."""
import random

import pytest

import corvanel_encrypt as ce

PASSWORD = b"the password"


def stream_file(plain, tmp_path):
    (tmp_path / "plain").write_bytes(plain)
    ce.encrypt_file(tmp_path / "plain", tmp_path / "cipher", PASSWORD)
    return (tmp_path / "cipher").read_bytes()


def text_with_marker_runs(generator, size):
    text = bytearray(generator.randint(1, 255) for _ in range(size))
    for cut in range(48, size, 48):
        start = cut - 3 + generator.randrange(5)
        for i in range(start, min(start + 1 + generator.randrange(5), size)):
            text[i] = 0xA7
    if text[0] == 0xA7:
        text[0] = ord("x")
    return bytes(text)


def byte_55_is_one(generator, size):
    plain = bytearray(generator.randrange(256) for _ in range(size))
    plain[55] = 0x01
    return bytes(plain)


def zero_free(files):
    return [(plain, cipher) for plain, cipher in files if 0 not in cipher]


def test_every_file_of_more_than_one_window_opens_as_what_it_is(tmp_path):
    generator = random.Random(56)
    streams = zero_free(
        [(plain, stream_file(plain, tmp_path))
         for plain in (byte_55_is_one(generator, 56 + generator.randrange(48)) for _ in range(400))])
    pieces = [(text, ce.encrypt_text(text, PASSWORD))
              for text in (text_with_marker_runs(generator, 57 + generator.randrange(844)) for _ in range(300))]
    assert len(streams) > 200
    # The premise: the piece reading opens most of those stream files too.
    opened_as_pieces = 0
    for plain, cipher in streams:
        try:
            ce.decrypt_any(cipher, PASSWORD, form="piece")
            opened_as_pieces += 1
        except ce.Error:
            pass
        assert ce.decrypt_any(cipher, PASSWORD) == plain
        assert ce.identify(cipher) == "either form"
    assert opened_as_pieces > len(streams) // 2
    for text, cipher in pieces:
        assert ce.decrypt_any(cipher, PASSWORD) == text
        assert ce.identify(cipher) in ("either form", "piece form")


def test_one_window_reading_both_ways_to_different_bytes_needs_form():
    generator = random.Random(58)
    while True:
        text = bytes(generator.randint(1, 255) for _ in range(40))
        cipher = ce.encrypt_text(text, PASSWORD)
        # The piece needed markers, which the stream reading keeps.
        if text[0] != 0xA7 and ce.decrypt_any(cipher, PASSWORD, form="stream")[0] == 0xA7:
            break
    with pytest.raises(ce.Error, match="give form='stream' or form='piece'"):
        ce.decrypt_any(cipher, PASSWORD)
    assert ce.decrypt_any(cipher, PASSWORD, form="piece") == text
    assert ce.decrypt_any(cipher, PASSWORD, form="stream").lstrip(b"\xa7") == text


def test_a_wrong_password_keeps_the_formats_own_odds(tmp_path):
    generator = random.Random(59)
    opened = 0
    tries = 0
    for _ in range(600):
        plain = bytes(generator.randrange(256) for _ in range(49 + generator.randrange(500)))
        cipher = stream_file(plain, tmp_path)
        tries += 1
        try:
            ce.decrypt_any(cipher, b"not the password")
            opened += 1
        except ce.WrongPasswordError:
            pass
    assert opened < tries * 3 // 256 + 3


@pytest.mark.parametrize("start", [b"age-encryption.org/v1\n-> scrypt", b"age-encryption.org/v2\n",
                                   b"-----BEGIN AGE ENCRYPTED FILE-----\nYWdl\n"])
def test_an_age_file_is_never_read_by_the_old_cipher(start):
    assert ce.identify(start) == "age file"
    for form in (None, "stream", "piece"):
        with pytest.raises(ce.Error, match="an age file"):
            ce.decrypt_any(start, PASSWORD, form)


def test_bytes_that_are_no_ciphertext_say_why():
    assert ce.identify(b"") == "not a ciphertext of ours"
    with pytest.raises(ce.Error, match="not whole 8-byte blocks"):
        ce.decrypt_any(b"abc", PASSWORD)
    with pytest.raises(ValueError):
        ce.decrypt_any(b"12345678", PASSWORD, form="text")
