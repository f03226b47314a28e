"""Not a test module: mypy --strict checks it (.ci/suites/60-python.sh)
against the installed package, so that the stubs accept what the calls
accept and refuse what they refuse. An ignore that is not needed fails the
check (--strict warns of unused ignores)."""
import array
import io
import mmap
import sys

import corvanel_encrypt as corvanel

corvanel.encrypt_text(bytearray(b"text"), memoryview(b"password"))
corvanel.decrypt_text(array.array("B", b"ciphertext"), mmap.mmap(-1, 8))
corvanel.encrypt_file("plain", b"cipher", "password", encoding="cp1252")
corvanel.encrypt_stream(io.BytesIO(b"plain"), io.BytesIO(), b"password")
corvanel.decrypt_stream(sys.stdin.buffer, "plain", bytearray(b"password"))
version: str = corvanel.__version__
try:
    corvanel.decrypt_file("cipher", "plain", "password")
except corvanel.WrongPasswordError as failed:
    message: str = failed.message
except FileNotFoundError as missing:
    name: str = missing.filename

corvanel.encrypt_text(48, "password")  # type: ignore[arg-type]
corvanel.encrypt_text("text", None)  # type: ignore[arg-type]
corvanel.encrypt_stream(io.StringIO("text"), io.BytesIO(), "password")  # type: ignore[arg-type]
