"""Password-based encryption of files and texts in CorvanelEncrypt's formats.

The eight operations of the C library, built into this package from its
sources: files are encrypted as one stream, texts piece by piece, and the bytes
are the same as the library's on Linux and Windows.

Paths are ``str``, ``bytes`` or ``os.PathLike`` (``str`` paths are encoded
with the file system's encoding). Texts, ciphertexts and passwords are ``str``
or any bytes-like object (``bytes``, ``bytearray``, ``memoryview``, anything
with the buffer protocol); a ``str`` is encoded with ``encoding``, UTF-8
unless given (a program sharing data with Windows hosts passes their code
page, e.g. ``"cp1252"``). Only the first 255 bytes of a password count. A text
or password holding a zero byte cannot be passed to the library and raises
``ValueError``.

A failed operation raises :class:`Error` (or one of its subclasses) and
changes nothing: a destination file is as it was before the call, and none is
created where there was none. A file that cannot be opened, read or
written raises the :class:`OSError` of the system's reason as well. Calls
release the interpreter lock while they run, and a signal that raises
(Ctrl-C's KeyboardInterrupt) stops a long call within a fraction of a
second, as a failure that changed nothing. A call may be made from inside a
stream object's methods during another call. encrypt_stream and
decrypt_stream do the same over binary file-like objects, in constant
memory.
"""
import errno as _errno
import os
import re
from typing import TYPE_CHECKING, Any, Callable, Optional, Protocol, Tuple, Union

from . import _native

if TYPE_CHECKING:
    from _typeshed import ReadableBuffer
else:
    # What typing.get_type_hints() resolves the annotations to; type checkers
    # see typeshed's, which takes any object with the buffer protocol.
    try:
        from collections.abc import Buffer as ReadableBuffer
    except ImportError:
        ReadableBuffer = Union[bytes, bytearray, memoryview]

__all__ = [
    "Error",
    "FileOpeningError",
    "FileMissingError",
    "FilePermissionError",
    "FileIsADirectoryError",
    "FileReadingError",
    "FileWritingError",
    "FileBrokenPipeError",
    "WrongPasswordError",
    "encrypt_file",
    "decrypt_file",
    "encrypt_text",
    "decrypt_text",
    "encrypt_file_to_text",
    "decrypt_file_to_text",
    "encrypt_text_to_file",
    "decrypt_text_to_file",
    "encrypt_stream",
    "decrypt_stream",
    "identify",
    "decrypt_any",
]

__version__: str = _native.__version__

PathArgument = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]
# str, or anything with the buffer protocol (bytes, bytearray, memoryview, ...).
TextArgument = Union[str, "ReadableBuffer"]


class Readable(Protocol):
    """A binary file-like object to read from: one with ``readinto`` (used
    where it has one) or ``read``, such as an open file, ``io.BytesIO``,
    ``sys.stdin.buffer``, ``socket.makefile("rb")`` or a zip member."""

    def read(self, size: int = ..., /) -> bytes: ...


class Writable(Protocol):
    """A binary file-like object to write to, by its ``write``."""

    def write(self, data: bytes, /) -> object: ...


class Error(Exception):
    """A failed operation, which changed nothing: a destination file is byte
    for byte as it was before the call, and none is created where there was
    none (a pipe or device written directly keeps what reached it, as does a
    destination object of a stream: see decrypt_stream). ``message`` is the
    library's message, such as ``"Error Opening the Source File!"``, and
    ``operation`` the name of the function that failed, such as
    ``"encrypt_file"``."""

    def __init__(self, message: str, operation: str):
        super().__init__(message, operation)
        self.message = message
        self.operation = operation

    def __str__(self) -> str:
        return self.message


class _SystemFailure(Error, OSError):
    """A failure the operating system gave a reason for: ``errno``,
    ``strerror`` and ``filename`` as in :class:`OSError`."""

    def __init__(self, message: str, operation: str, errno: int, filename: PathArgument):
        OSError.__init__(self, errno, os.strerror(errno), filename)
        self.message = message
        self.operation = operation

    def __str__(self) -> str:
        return f"{self.message} {OSError.__str__(self)}"

    def __reduce__(self) -> "tuple[type, tuple[Any, ...]]":
        # OSError's own would rebuild it from (errno, strerror, filename).
        return type(self), (self.message, self.operation, self.errno, self.filename)


class FileOpeningError(_SystemFailure):
    """A file that could not be opened, with the operating system's reason:
    ``errno``, ``strerror`` and ``filename`` as in :class:`OSError`. The
    common reasons are raised as the subclasses that are also
    :class:`FileNotFoundError`, :class:`PermissionError` and
    :class:`IsADirectoryError`, so ``except FileNotFoundError`` catches
    them; other reasons (``ENAMETOOLONG``, ``ENOTDIR``, ``ELOOP``,
    ``EROFS``, ...) as this class itself."""


class FileMissingError(FileOpeningError, FileNotFoundError):
    """The file, or a folder on its way, does not exist."""


class FilePermissionError(FileOpeningError, PermissionError):
    """The file or its folder may not be read or written by this process."""


class FileIsADirectoryError(FileOpeningError, IsADirectoryError):
    """The name is a folder, where a file is needed."""


class FileReadingError(_SystemFailure):
    """The source file was opened but could not be read (``EIO``, ...), with
    the operating system's reason as in :class:`OSError`."""


class FileWritingError(_SystemFailure):
    """The destination file was opened but could not be written or put in
    place (``ENOSPC``, ``EDQUOT``, ``EFBIG``, ``EIO``, ...), with the
    operating system's reason as in :class:`OSError`."""


class FileBrokenPipeError(FileWritingError, BrokenPipeError):
    """The destination is a pipe whose reading end was closed (``EPIPE``)."""


class WrongPasswordError(Error):
    """The decryption failed: the password is wrong, or the ciphertext is
    damaged or not one of this format. The format has no check of its own, so
    it cannot tell the two apart; and a wrong password may also yield other
    bytes without any failure. Its text says so; ``message`` is the
    library's, such as ``"Error 80090005 during CryptDecrypt! 8 Bytes
    Required"``."""

    def __str__(self) -> str:
        return "wrong password or damaged data"


_OPENING_KINDS: "dict[int, type[_SystemFailure]]" = {
    _errno.ENOENT: FileMissingError,
    _errno.EACCES: FilePermissionError,
    _errno.EPERM: FilePermissionError,
    _errno.EISDIR: FileIsADirectoryError,
}
_WRITING_KINDS: "dict[int, type[_SystemFailure]]" = {_errno.EPIPE: FileBrokenPipeError}
# The library's message, the operating system's error number, the output.
Outcome = Tuple[str, int, bytes]
_OPENING_SOURCE = "Error Opening the Source File!"
_OPENING_DESTINATION = "Error Opening the Destination File!"
_READING_SOURCE = "Error Reading the Source File!"
_WRITING_DESTINATION = "Error Writing the Destination File!"
# For each message of a file step: whether it concerns the source, the kind
# raised for it, and the kinds for particular error numbers.
_FILE_STEPS: "dict[str, tuple[bool, type[_SystemFailure], dict[int, type[_SystemFailure]]]]" = {
    _OPENING_SOURCE: (True, FileOpeningError, _OPENING_KINDS),
    _OPENING_DESTINATION: (False, FileOpeningError, _OPENING_KINDS),
    _READING_SOURCE: (True, FileReadingError, {}),
    _WRITING_DESTINATION: (False, FileWritingError, _WRITING_KINDS),
}
# A decryption whose length or padding is wrong (NTE_BAD_DATA): all the
# format can say of a wrong password or damaged data.
_BAD_DATA = re.compile(r"Error 80090005 during CryptDecrypt!")


def _name(path: PathArgument) -> bytes:
    return os.fsencode(path)


def _bytes(value: TextArgument, encoding: str) -> "ReadableBuffer":
    return value.encode(encoding) if isinstance(value, str) else value


def _failure(operation: str, message: str, errno: int, source: Optional[PathArgument],
             destination: Optional[PathArgument]) -> Error:
    step = _FILE_STEPS.get(message)
    if step is not None and errno != 0:
        of_source, kind, kinds = step
        named = source if of_source else destination
        if named is not None:
            return kinds.get(errno, kind)(message, operation, errno, os.fspath(named))
    if _BAD_DATA.match(message):
        return WrongPasswordError(message, operation)
    return Error(message, operation)


def _result(outcome: Outcome, operation: str, source: Optional[PathArgument] = None,
            destination: Optional[PathArgument] = None) -> bytes:
    message, errno, output = outcome
    if message:
        raise _failure(operation, message, errno, source, destination)
    return output


def encrypt_file(source: PathArgument, destination: PathArgument, password: TextArgument,
                 *, encoding: str = "utf-8") -> None:
    """Encrypts the file source into the file destination (stream format).

    The destination is created, or replaced once the call has succeeded;
    naming the source itself fails. Raises :class:`FileOpeningError` (also
    the matching :class:`OSError`) for a file that cannot be opened.
    """
    _result(_native.encrypt_file(_name(source), _name(destination), _bytes(password, encoding)),
            "encrypt_file", source, destination)


def decrypt_file(source: PathArgument, destination: PathArgument, password: TextArgument,
                 *, encoding: str = "utf-8") -> None:
    """Decrypts the stream-format file source into the file destination.

    A wrong password raises :class:`WrongPasswordError`, or yields other
    bytes: the format has no check. The destination is left as it was on
    any failure.
    """
    _result(_native.decrypt_file(_name(source), _name(destination), _bytes(password, encoding)),
            "decrypt_file", source, destination)


def encrypt_text(text: TextArgument, password: TextArgument, *, encoding: str = "utf-8") -> bytes:
    """Returns the ciphertext of text (piece format), which holds no zero byte.

    Fails for a text that begins with byte 0xA7, or whose 0xA7 bytes leave no
    place to cut it into pieces.
    """
    return _result(_native.encrypt_text(_bytes(text, encoding), _bytes(password, encoding)), "encrypt_text")


def decrypt_text(ciphertext: TextArgument, password: TextArgument, *, encoding: str = "utf-8") -> bytes:
    """Returns the text that encrypt_text turned into ciphertext.

    A decrypted piece keeps only its bytes before a zero byte. A wrong
    password raises :class:`WrongPasswordError`, or yields other bytes.
    """
    return _result(_native.decrypt_text(_bytes(ciphertext, encoding), _bytes(password, encoding)),
                   "decrypt_text")


def encrypt_file_to_text(source: PathArgument, password: TextArgument, *, encoding: str = "utf-8") -> bytes:
    """Returns the stream-format ciphertext of the file source.

    Fails when the ciphertext holds a zero byte, which a text cannot carry: in
    practice only small files fit.
    """
    return _result(_native.encrypt_file_to_text(_name(source), _bytes(password, encoding)),
                   "encrypt_file_to_text", source)


def decrypt_file_to_text(source: PathArgument, password: TextArgument, *, encoding: str = "utf-8") -> bytes:
    """Returns the decrypted contents of the stream-format file source, as a text.

    The source may be of any kind, a FIFO or a device as well as a file.
    Raises :class:`Error` for a plaintext that the library's text would cut
    (one that holds a zero byte, or whose 1000-byte chunk begins with the
    marker byte 0xA7), rather than return it shortened: decrypt_file keeps
    every byte.
    """
    return _result(_native.decrypt_file_to_text(_name(source), _bytes(password, encoding)),
                   "decrypt_file_to_text", source)


def encrypt_text_to_file(text: TextArgument, destination: PathArgument, password: TextArgument,
                         *, encoding: str = "utf-8") -> None:
    """Writes the piece-format ciphertext of text into the file destination."""
    _result(_native.encrypt_text_to_file(_bytes(text, encoding), _name(destination),
                                         _bytes(password, encoding)),
            "encrypt_text_to_file", destination=destination)


def decrypt_text_to_file(ciphertext: TextArgument, destination: PathArgument, password: TextArgument,
                         *, encoding: str = "utf-8") -> None:
    """Decrypts the piece-format ciphertext into the file destination.

    Every decrypted byte is written, those after a zero byte as zeros.
    """
    _result(_native.decrypt_text_to_file(_bytes(ciphertext, encoding), _name(destination),
                                         _bytes(password, encoding)),
            "decrypt_text_to_file", destination=destination)


def _stream(operation: str, native: Callable[..., Outcome], source: Readable,
            destination: "Union[Writable, PathArgument]", password: TextArgument, encoding: str) -> None:
    if hasattr(destination, "write"):
        outcome = native(source, destination, None, _bytes(password, encoding))
        _result(outcome, operation)
    else:
        outcome = native(source, None, _name(destination), _bytes(password, encoding))
        _result(outcome, operation, destination=destination)


def encrypt_stream(source: Readable, destination: "Union[Writable, PathArgument]", password: TextArgument,
                   *, encoding: str = "utf-8") -> None:
    """Encrypts what source holds, read to its end, into destination, in the
    stream format: the bytes that encrypt_file writes for a file of the same
    contents.

    source is a binary file-like object (``readinto`` or ``read``);
    destination one to write to, or a path, written as encrypt_file writes
    its destination (replaced only once the call has succeeded). Memory stays
    constant however long the stream, and the interpreter lock is released
    while the cipher runs. An exception raised by source or destination
    propagates as it is; on any failure a destination object has received a
    part of the ciphertext at most.
    """
    _stream("encrypt_stream", _native.encrypt_stream, source, destination, password, encoding)


def decrypt_stream(source: Readable, destination: "Union[Writable, PathArgument]", password: TextArgument,
                   *, encoding: str = "utf-8") -> None:
    """Decrypts the stream-format ciphertext that source holds, read to its
    end, into destination: the bytes that decrypt_file writes.

    source, destination and memory as for encrypt_stream. A decryption knows
    only at the very end whether it failed (a wrong password, damaged data),
    and a stream cannot take back what it wrote: so a destination object that
    sees :class:`WrongPasswordError` has received a beginning of the
    decryption, all but at least its last 64 KiB, which is worth nothing and
    should be thrown away. A path destination is left as it was.
    """
    _stream("decrypt_stream", _native.decrypt_stream, source, destination, password, encoding)


def identify(data: "ReadableBuffer") -> str:
    """The layout that the ciphertext bytes data have, told from the bytes
    alone, as ``corvanel identify`` tells it: ``"stream form"`` (a zero byte,
    which no piece-form text holds), ``"piece form"`` (no zero byte in so many
    bytes that a stream ciphertext would hold one but once in a million),
    ``"either form"``, ``"age file"`` or ``"not a ciphertext of ours"``."""
    return _native.identify(data)


def decrypt_any(data: "ReadableBuffer", password: TextArgument, form: Optional[str] = None,
                *, encoding: str = "utf-8") -> bytes:
    """Decrypts the ciphertext bytes data in the layout they have, as
    ``corvanel decrypt`` does, or in form (``"stream"``: as decrypt_file;
    ``"piece"``: as decrypt_text), and returns the plaintext.

    Bytes without a zero byte are the piece form where encoding the text
    read again under the same password gives back every byte of data (the
    piece encoding is deterministic), or where only the piece reading
    opens; else the stream form. One window of at most 56
    bytes that reads both ways to different bytes (a plaintext beginning
    with the marker byte 0xA7, which the piece form drops) raises
    :class:`Error` naming form. Neither layout has an integrity check: a
    wrong password is found about 255 times in 256, else it yields other
    bytes without a failure. An age file raises :class:`Error`: it is never
    read by the old cipher."""
    outcome, detail, plain = _native.decrypt_any(data, _bytes(password, encoding), form)
    if outcome == "undecided":
        raise Error("decrypts in both forms to different bytes (its plaintext begins with the marker byte "
                    "0xa7, which the piece form drops): give form='stream' or form='piece'", "decrypt_any")
    if outcome == "age file":
        raise Error("an age file, which this package does not read", "decrypt_any")
    if outcome == "not ours":
        raise Error(f"not a ciphertext of ours ({detail})", "decrypt_any")
    if outcome == "not opened":
        raise _failure("decrypt_any", detail, 0, None, None)
    return plain
