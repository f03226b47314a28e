"""Password-based encryption of files and texts in CorvanelEncrypt's formats.

The eight operations of the C library, built into this package from its
sources: files are encrypted as one stream, texts piece by piece, and the bytes
are the same as the library's on Linux and Windows.

Paths are ``str``, ``bytes`` or ``os.PathLike`` (``str`` paths are encoded
with the file system's encoding). Texts, ciphertexts and passwords are ``str``
or ``bytes``; a ``str`` is encoded with ``encoding``, UTF-8 unless given (a
program sharing data with Windows hosts passes their code page, e.g.
``"cp1252"``). Only the first 255 bytes of a password count. A text or password
holding a zero byte cannot be passed to the library and raises ``ValueError``.

A failed operation raises :class:`Error` with the library's message. Calls
release the interpreter lock while they run.
"""
import os
from typing import Union

from . import _native

__all__ = [
    "Error",
    "encrypt_file",
    "decrypt_file",
    "encrypt_text",
    "decrypt_text",
    "encrypt_file_to_text",
    "decrypt_file_to_text",
    "encrypt_text_to_file",
    "decrypt_text_to_file",
]

PathArgument = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]
TextArgument = Union[str, bytes]


class Error(Exception):
    """A failed operation. ``str(error)`` is the library's message, such as
    ``"Error Opening the Source File!"``. A destination file keeps what was
    written before the failure."""


def _name(path: PathArgument) -> bytes:
    return os.fsencode(path)


def _bytes(value: TextArgument, encoding: str, what: str) -> bytes:
    if isinstance(value, str):
        return value.encode(encoding)
    if isinstance(value, bytes):
        return value
    raise TypeError(f"{what} must be str or bytes, not {type(value).__name__}")


def _result(outcome: "tuple[str, bytes]") -> bytes:
    message, output = outcome
    if message:
        raise Error(message)
    return output


def encrypt_file(source: PathArgument, destination: PathArgument, password: TextArgument,
                 *, encoding: str = "utf-8") -> None:
    """Encrypts the file source into the file destination (stream format).

    The destination is created or replaced; naming the source itself fails.
    """
    _result(_native.encrypt_file(_name(source), _name(destination),
                                 _bytes(password, encoding, "password")))


def decrypt_file(source: PathArgument, destination: PathArgument, password: TextArgument,
                 *, encoding: str = "utf-8") -> None:
    """Decrypts the stream-format file source into the file destination.

    A wrong password fails with the library's decryption message, or yields
    other bytes: the format has no check.
    """
    _result(_native.decrypt_file(_name(source), _name(destination),
                                 _bytes(password, encoding, "password")))


def encrypt_text(text: TextArgument, password: TextArgument, *, encoding: str = "utf-8") -> bytes:
    """Returns the ciphertext of text (piece format), which holds no zero byte.

    Fails for a text that begins with byte 0xA7, or whose 0xA7 bytes leave no
    place to cut it into pieces.
    """
    return _result(_native.encrypt_text(_bytes(text, encoding, "text"),
                                        _bytes(password, encoding, "password")))


def decrypt_text(ciphertext: TextArgument, password: TextArgument, *, encoding: str = "utf-8") -> bytes:
    """Returns the text that encrypt_text turned into ciphertext.

    A decrypted piece keeps only its bytes before a zero byte.
    """
    return _result(_native.decrypt_text(_bytes(ciphertext, encoding, "ciphertext"),
                                        _bytes(password, encoding, "password")))


def encrypt_file_to_text(source: PathArgument, password: TextArgument, *, encoding: str = "utf-8") -> bytes:
    """Returns the stream-format ciphertext of the file source.

    Fails when the ciphertext holds a zero byte, which a text cannot carry: in
    practice only small files fit.
    """
    return _result(_native.encrypt_file_to_text(_name(source), _bytes(password, encoding, "password")))


def decrypt_file_to_text(source: PathArgument, password: TextArgument, *, encoding: str = "utf-8") -> bytes:
    """Returns the decrypted contents of the stream-format file source, as a text.

    The 0xA7 bytes at the start of every 1000-byte chunk are dropped, and a
    chunk is kept only up to a zero byte.
    """
    return _result(_native.decrypt_file_to_text(_name(source), _bytes(password, encoding, "password")))


def encrypt_text_to_file(text: TextArgument, destination: PathArgument, password: TextArgument,
                         *, encoding: str = "utf-8") -> None:
    """Writes the piece-format ciphertext of text into the file destination."""
    _result(_native.encrypt_text_to_file(_bytes(text, encoding, "text"), _name(destination),
                                         _bytes(password, encoding, "password")))


def decrypt_text_to_file(ciphertext: TextArgument, destination: PathArgument, password: TextArgument,
                         *, encoding: str = "utf-8") -> None:
    """Decrypts the piece-format ciphertext into the file destination.

    Every decrypted byte is written, those after a zero byte as zeros.
    """
    _result(_native.decrypt_text_to_file(_bytes(ciphertext, encoding, "ciphertext"), _name(destination),
                                         _bytes(password, encoding, "password")))
