"""Fixtures of the package's tests: the repository's known answers, the C
library built beside it, and seeded bytes. The tests run against the installed
wheel, never against the source tree."""
import ctypes
import os
import random
from pathlib import Path

import pytest

REPOSITORY = Path(__file__).resolve().parents[2]
KNOWN_ANSWERS = REPOSITORY / "tests" / "data" / "base-provider-rc2.txt"
# The default preset's build; CI names it explicitly.
C_LIBRARY = Path(os.environ.get("CORVANEL_LIBRARY", REPOSITORY / "build" / "libcorvanelencrypt.so.1"))


def _field(column):
    return b"" if column == "-" else bytes.fromhex(column)


def load_known_answers():
    """(password, plaintext, ciphertext) rows: one final encryption of the
    plaintext by the platform's provider, under the key of the password."""
    rows = []
    for line in KNOWN_ANSWERS.read_text().splitlines():
        if line and not line.startswith("#"):
            rows.append(tuple(_field(column) for column in line.split()))
    assert rows, f"no known answers in {KNOWN_ANSWERS}"
    return rows


def seeded_bytes(size, seed, lowest=0):
    generator = random.Random(seed)
    return bytes(generator.randint(lowest, 255) for _ in range(size))


@pytest.fixture(scope="session")
def c_library():
    """The C library's shared object, with the eight functions typed."""
    if not C_LIBRARY.exists():
        pytest.fail(f"no C library at {C_LIBRARY}: build the default preset or set CORVANEL_LIBRARY")
    library = ctypes.CDLL(str(C_LIBRARY))
    for name in ("cEncryptFile", "cDecryptFile", "cEncryptText", "cDecryptText",
                 "cEncryptFileText", "cDecryptFileText", "cEncryptTextFile", "cDecryptTextFile"):
        function = getattr(library, name)
        function.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_int32, ctypes.c_int32]
        function.restype = ctypes.c_int32
    return library
