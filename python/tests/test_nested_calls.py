"""A stream object whose methods call the package while the outer call runs
(logging through a second encryption, checking a token): every function of
the package works there as anywhere, a failing one included, and the outer
result is byte for byte what it is without them."""
import io
import random

import pytest

import corvanel_encrypt as corvanel
from conftest import seeded_bytes

OUTER, INNER = "outer password", "inner password"


class EveryFunction:
    """Calls each function of the package, and checks what each gives."""

    def __init__(self, folder):
        self.folder = folder
        (folder / "plain").write_bytes(seeded_bytes(3000, seed=31))
        corvanel.encrypt_file(folder / "plain", folder / "cipher", INNER)
        self.token = corvanel.encrypt_text("a token to check", INNER)
        self.calls = 0

    def call(self):
        self.calls += 1
        folder, plain = self.folder, (self.folder / "plain").read_bytes()
        assert corvanel.decrypt_text(self.token, INNER) == b"a token to check"
        assert corvanel.encrypt_text("a token to check", INNER) == self.token
        with pytest.raises(corvanel.WrongPasswordError):
            corvanel.decrypt_text(self.token, "wrong")
        corvanel.encrypt_file(folder / "plain", folder / "again", INNER)
        assert (folder / "again").read_bytes() == (folder / "cipher").read_bytes()
        corvanel.decrypt_file(folder / "cipher", folder / "back", INNER)
        assert (folder / "back").read_bytes() == plain
        with pytest.raises(corvanel.WrongPasswordError):
            corvanel.decrypt_file(folder / "cipher", folder / "back", "wrong")
        with pytest.raises(FileNotFoundError):
            corvanel.encrypt_file(folder / "missing", folder / "out", INNER)
        with pytest.raises(corvanel.Error):
            corvanel.encrypt_file_to_text(folder / "plain", INNER)
        with pytest.raises(corvanel.WrongPasswordError):
            corvanel.decrypt_file_to_text(folder / "cipher", "wrong")
        corvanel.encrypt_text_to_file("logged", folder / "log", INNER)
        corvanel.decrypt_text_to_file(self.token, folder / "token", INNER)
        assert (folder / "token").read_bytes() == b"a token to check"
        assert corvanel.identify(self.token) == "either form"
        assert corvanel.decrypt_any(self.token, INNER) == b"a token to check"
        assert corvanel.decrypt_any((folder / "cipher").read_bytes(), INNER, "stream") == plain
        written = io.BytesIO()
        corvanel.encrypt_stream(io.BytesIO(plain), written, INNER)
        assert written.getvalue() == (folder / "cipher").read_bytes()
        with pytest.raises(corvanel.WrongPasswordError):
            corvanel.decrypt_stream(io.BytesIO(written.getvalue()), io.BytesIO(), "wrong")


class CallingReader(io.RawIOBase):
    def __init__(self, data, every):
        self.data, self.offset, self.every = data, 0, every

    def readable(self):
        return True

    def readinto(self, buffer):
        if self.every is not None:
            self.every.call()
        count = min(len(buffer), len(self.data) - self.offset)
        buffer[:count] = self.data[self.offset:self.offset + count]
        self.offset += count
        return count


class CallingWriter:
    def __init__(self, every):
        self.written, self.every = bytearray(), every

    def write(self, data):
        if self.every is not None:
            self.every.call()
        self.written += data
        return len(data)


def outcome(operation, data, password, every):
    writer = CallingWriter(every)
    try:
        operation(CallingReader(data, every), writer, password)
        return "returned", bytes(writer.written)
    except corvanel.Error as error:
        return type(error).__name__, str(error), bytes(writer.written)


def test_calls_inside_a_streams_methods_leave_the_outer_result_as_it_is_without(tmp_path):
    every = EveryFunction(tmp_path)
    # Two decryption blocks and more, so that calls come between the outer
    # call's blocks as well as between its chunks.
    plain = random.Random(32).randbytes(4_500_000)
    cipher = io.BytesIO()
    corvanel.encrypt_stream(io.BytesIO(plain), cipher, OUTER)
    cases = [
        (corvanel.encrypt_stream, plain, OUTER),
        (corvanel.decrypt_stream, cipher.getvalue(), OUTER),
        (corvanel.decrypt_stream, cipher.getvalue(), "wrong"),
        (corvanel.decrypt_stream, cipher.getvalue()[:-3], OUTER),
    ]
    for operation, data, password in cases:
        alone = outcome(operation, data, password, None)
        assert outcome(operation, data, password, every) == alone
    assert every.calls > 4 * len(cases)
