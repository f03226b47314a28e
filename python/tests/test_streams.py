"""Streams: from and to file-like objects of every sort (BytesIO, a pipe, a
socket pair, a zip member, objects with only read or with short writes),
byte for byte what encrypt_file and decrypt_file write; what a failure
leaves; the cipher running without the interpreter lock; and 100 MB through
a stream in constant memory."""
import hashlib
import io
import os
import socket
import subprocess
import sys
import threading
import time
import zipfile

import pytest

import corvanel_encrypt as corvanel
from conftest import seeded_bytes

PASSWORD = "stream password"
# Around the 1000-byte chunks, and past the 2 MB blocks that decryption works
# in, with a last block of its own.
SIZES = [0, 1, 999, 1000, 1001, 64 * 1024 + 3, 2 * 1024 * 1024 + 5001]


def file_bytes(tmp_path, operation, data):
    (tmp_path / "in").write_bytes(data)
    operation(tmp_path / "in", tmp_path / "out", PASSWORD)
    return (tmp_path / "out").read_bytes()


@pytest.mark.parametrize("size", SIZES)
def test_bytes_io_streams_write_what_the_file_operations_write(tmp_path, size):
    plain = seeded_bytes(size, seed=size)
    cipher = file_bytes(tmp_path, corvanel.encrypt_file, plain)
    encrypted = io.BytesIO()
    corvanel.encrypt_stream(io.BytesIO(plain), encrypted, PASSWORD)
    assert encrypted.getvalue() == cipher
    decrypted = io.BytesIO()
    corvanel.decrypt_stream(io.BytesIO(cipher), decrypted, PASSWORD)
    assert decrypted.getvalue() == plain == file_bytes(tmp_path, corvanel.decrypt_file, cipher)


class OnlyRead:
    """A file-like object with read alone, handing out fewer bytes than asked."""

    def __init__(self, data):
        self.data = memoryview(data)

    def read(self, size):
        taken, self.data = self.data[:min(size, 777)], self.data[min(size, 777):]
        return bytes(taken)


class ShortWrites:
    """A raw file-like object that takes at most 500 bytes a write."""

    def __init__(self):
        self.written = bytearray()

    def write(self, data):
        taken = bytes(data[:500])
        self.written += taken
        return len(taken)


def test_objects_with_only_read_and_short_writes(tmp_path):
    plain = seeded_bytes(300_001, seed=4)
    sink = ShortWrites()
    corvanel.encrypt_stream(OnlyRead(plain), sink, PASSWORD)
    assert bytes(sink.written) == file_bytes(tmp_path, corvanel.encrypt_file, plain)
    back = ShortWrites()
    corvanel.decrypt_stream(OnlyRead(bytes(sink.written)), back, PASSWORD)
    assert bytes(back.written) == plain


def test_a_zip_member_streams_into_a_path(tmp_path):
    plain = seeded_bytes(150_001, seed=9)
    with zipfile.ZipFile(tmp_path / "letters.zip", "w", zipfile.ZIP_DEFLATED) as archive:
        archive.writestr("letter", plain)
    with zipfile.ZipFile(tmp_path / "letters.zip") as archive, archive.open("letter") as member:
        corvanel.encrypt_stream(member, tmp_path / "letter.enc", PASSWORD)
    assert (tmp_path / "letter.enc").read_bytes() == file_bytes(tmp_path, corvanel.encrypt_file, plain)


def feed(writer, data):
    """Writes data into writer on a thread of its own and closes it."""
    def run():
        with writer:
            writer.write(data)
    thread = threading.Thread(target=run)
    thread.start()
    return thread


def test_a_pipe_streams_in_both_directions(tmp_path):
    plain = seeded_bytes(3_000_017, seed=5)
    cipher = file_bytes(tmp_path, corvanel.encrypt_file, plain)
    reader, writer = os.pipe()
    feeder = feed(os.fdopen(writer, "wb"), plain)
    encrypted = io.BytesIO()
    with os.fdopen(reader, "rb") as source:
        corvanel.encrypt_stream(source, encrypted, PASSWORD)
    feeder.join()
    assert encrypted.getvalue() == cipher

    # The unbuffered reading end hands out what the pipe holds, a part of a
    # read at a time; the decryption writes into another pipe.
    reader, writer = os.pipe()
    out_reader, out_writer = os.pipe()
    feeder = feed(os.fdopen(writer, "wb"), cipher)
    received = []
    collector = threading.Thread(target=lambda: received.append(os.fdopen(out_reader, "rb").read()))
    collector.start()
    with os.fdopen(reader, "rb", buffering=0) as source, os.fdopen(out_writer, "wb") as destination:
        corvanel.decrypt_stream(source, destination, PASSWORD)
    feeder.join()
    collector.join()
    assert received == [plain]


def test_a_socket_pair_streams_in_both_directions(tmp_path):
    plain = seeded_bytes(2_500_003, seed=6)
    cipher = file_bytes(tmp_path, corvanel.encrypt_file, plain)
    near, far = socket.socketpair()
    with near, far:
        feeder = feed(far.makefile("wb"), plain)
        far_closer = threading.Thread(target=lambda: (feeder.join(), far.shutdown(socket.SHUT_WR)))
        far_closer.start()
        encrypted = io.BytesIO()
        corvanel.encrypt_stream(near.makefile("rb"), encrypted, PASSWORD)
        far_closer.join()
    assert encrypted.getvalue() == cipher

    near, far = socket.socketpair()
    with near, far:
        received = []
        collector = threading.Thread(target=lambda: received.append(far.makefile("rb").read()))
        collector.start()
        with near.makefile("wb") as destination:
            corvanel.decrypt_stream(io.BytesIO(cipher), destination, PASSWORD)
        near.shutdown(socket.SHUT_WR)
        collector.join()
    assert received == [plain]


def test_a_path_destination_is_written_as_the_file_operations_write_it(tmp_path):
    plain = seeded_bytes(100_000, seed=7)
    cipher = file_bytes(tmp_path, corvanel.encrypt_file, plain)
    (tmp_path / "kept").write_bytes(b"the old contents")
    corvanel.encrypt_stream(io.BytesIO(plain), tmp_path / "kept", PASSWORD)
    assert (tmp_path / "kept").read_bytes() == cipher

    (tmp_path / "kept").write_bytes(b"the old contents")
    with pytest.raises(corvanel.WrongPasswordError):
        corvanel.decrypt_stream(io.BytesIO(cipher), tmp_path / "kept", "wrong password")
    assert (tmp_path / "kept").read_bytes() == b"the old contents"
    assert sorted(os.listdir(tmp_path)) == ["in", "kept", "out"]
    with pytest.raises(FileNotFoundError) as raised:
        corvanel.decrypt_stream(io.BytesIO(cipher), tmp_path / "missing" / "out", PASSWORD)
    assert raised.value.filename == str(tmp_path / "missing" / "out")


def test_a_failed_decryption_has_written_a_beginning_short_of_the_last_64_kib(tmp_path):
    # More than the 1 MiB that a destination object is written at least at once.
    plain = seeded_bytes(3_000_000, seed=8)
    damaged = bytearray(file_bytes(tmp_path, corvanel.encrypt_file, plain))
    damaged[-1] ^= 0x55  # the padding of the last block
    written = io.BytesIO()
    with pytest.raises(corvanel.WrongPasswordError) as raised:
        corvanel.decrypt_stream(io.BytesIO(damaged), written, PASSWORD)
    assert raised.value.operation == "decrypt_stream"
    assert 0 < len(written.getvalue()) <= len(plain) - 64 * 1024
    assert plain.startswith(written.getvalue())


class Failing(io.RawIOBase):
    def readable(self):
        return True

    def readinto(self, buffer):
        raise ConnectionResetError("the peer went away")

    def write(self, data):
        raise BrokenPipeError("nobody reads")


def test_an_exception_of_the_source_or_destination_propagates_as_it_is():
    with pytest.raises(ConnectionResetError, match="the peer went away"):
        corvanel.encrypt_stream(Failing(), io.BytesIO(), PASSWORD)
    with pytest.raises(BrokenPipeError, match="nobody reads"):
        corvanel.encrypt_stream(io.BytesIO(b"x" * 200_000), Failing(), PASSWORD)
    with pytest.raises(TypeError):
        corvanel.encrypt_stream(object(), io.BytesIO(), PASSWORD)
    with pytest.raises(TypeError):
        corvanel.encrypt_stream(io.StringIO("text"), io.BytesIO(), PASSWORD)


@pytest.mark.parametrize("operation", ["encrypt_stream", "decrypt_stream"])
def test_the_cipher_runs_without_the_interpreter_lock(tmp_path, operation):
    # With the interpreter's forced switches put off, another thread runs only
    # while this one lets the lock go: here only while the library works.
    data = b"\x01" * 32_000_000
    if operation == "decrypt_stream":
        data = file_bytes(tmp_path, corvanel.encrypt_file, data)
    ticks, stop = [0], threading.Event()

    def tick():
        while not stop.is_set():
            ticks[0] += 1
            time.sleep(0.0005)

    interval = sys.getswitchinterval()
    sys.setswitchinterval(1000)
    ticker = threading.Thread(target=tick)
    try:
        ticker.start()
        source = io.BytesIO(data)
        before = ticks[0]
        getattr(corvanel, operation)(source, io.BytesIO(), PASSWORD)
        during = ticks[0] - before
    finally:
        stop.set()
        ticker.join()
        sys.setswitchinterval(interval)
    assert during > 0


# 100 MB of a seeded pattern encrypted into a pipe that another thread
# decrypts, both streams never holding more than their buffers: the child's
# peak resident memory stays far below the data's size.
CONSTANT_MEMORY = r"""
import hashlib, os, sys, threading
import corvanel_encrypt as corvanel

SIZE = 100_000_000
block = bytes(range(256)) * 4096

class Pattern:
    def __init__(self):
        self.left = SIZE
        self.digest = hashlib.sha256()
    def readinto(self, buffer):
        count = min(len(buffer), len(block), self.left)
        buffer[:count] = block[:count]
        self.digest.update(block[:count])
        self.left -= count
        return count

class Digest:
    def __init__(self):
        self.digest = hashlib.sha256()
        self.size = 0
    def write(self, data):
        self.digest.update(data)
        self.size += len(data)
        return len(data)

reader, writer = os.pipe()
source = Pattern()
def encrypt():
    with os.fdopen(writer, "wb") as pipe:
        corvanel.encrypt_stream(source, pipe, "pw")
thread = threading.Thread(target=encrypt)
thread.start()
sink = Digest()
with os.fdopen(reader, "rb") as pipe:
    corvanel.decrypt_stream(pipe, sink, "pw")
thread.join()
assert sink.size == SIZE and sink.digest.digest() == source.digest.digest()
# The peak of this process image alone: getrusage's would count the parent's
# pages too, which a child started by vfork shares until exec.
with open("/proc/self/status") as status:
    print(next(line.split()[1] for line in status if line.startswith("VmHWM:")))
"""


def test_100_mb_through_streams_in_constant_memory():
    child = subprocess.run([sys.executable, "-c", CONSTANT_MEMORY], capture_output=True, text=True,
                           timeout=300)
    assert child.returncode == 0, child.stderr
    peak_kib = int(child.stdout)
    assert peak_kib < 64 * 1024, f"peak resident memory {peak_kib} KiB for 100 MB"
