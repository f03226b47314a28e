"""Every failure of the operating system as the OSError its errno names,
with errno, strerror and filename: a name too long, a full file system (a
tiny tmpfs in a private mount namespace), a pipe whose reader went away; and
the destination as it was, with no temporary left beside it."""
import errno
import os
import shutil
import subprocess
import sys
import textwrap

import pytest

import corvanel_encrypt as corvanel

PASSWORD = "pw"


@pytest.fixture()
def plain(tmp_path):
    path = tmp_path / "plain"
    path.write_bytes(os.urandom(300_000))
    return path


@pytest.mark.parametrize("where", ["source", "destination"])
@pytest.mark.parametrize("length", [300, 5000], ids=["a component over 255 bytes", "a name over 4095 bytes"])
def test_a_name_too_long_is_enametoolong(tmp_path, plain, where, length):
    long_name = str(tmp_path / ("n" * length))
    source, destination = (long_name, tmp_path / "out") if where == "source" else (plain, long_name)
    with pytest.raises(corvanel.FileOpeningError) as raised:
        corvanel.encrypt_file(source, destination, PASSWORD)
    error = raised.value
    assert (error.errno, error.strerror, error.filename) \
        == (errno.ENAMETOOLONG, os.strerror(errno.ENAMETOOLONG), long_name)
    assert isinstance(error, OSError) and not isinstance(error, FileNotFoundError)
    assert sorted(os.listdir(tmp_path)) == ["plain"]


# Run as root in a mount namespace of its own, where a 64 KiB tmpfs hides
# nothing of the machine's; prints what each call raised.
FULL_DISK = textwrap.dedent("""
    import os, sys
    import corvanel_encrypt as corvanel
    folder, plain = sys.argv[1], sys.argv[2]
    calls = {
        "encrypt_file": lambda out: corvanel.encrypt_file(plain, out, "pw"),
        "encrypt_text_to_file": lambda out: corvanel.encrypt_text_to_file(b"t" * 200_000, out, "pw"),
        "encrypt_stream": lambda out: corvanel.encrypt_stream(open(plain, "rb"), out, "pw"),
    }
    for name, call in calls.items():
        out = os.path.join(folder, name)
        with open(out, "wb") as old:
            old.write(b"old")
        try:
            call(out)
            print(name, "returned")
        except corvanel.FileWritingError as error:
            kept = open(out, "rb").read() == b"old"
            print(name, type(error).__name__, error.errno, error.filename == out, kept)
    print("left", sorted(os.listdir(folder)))
""")


@pytest.mark.skipif(os.geteuid() != 0, reason="a private mount namespace needs root")
def test_a_full_file_system_is_enospc_and_leaves_the_destination(tmp_path, plain):
    if shutil.which("unshare") is None:
        pytest.skip("unshare is missing: install Debian's util-linux")
    mount = tmp_path / "tiny"
    mount.mkdir()
    mounted = 'mount -t tmpfs -o size=64k tmpfs "$1" && exec "$0" -c "$2" "$1" "$3"'
    run = subprocess.run(["unshare", "--mount", "--propagation", "private", "sh", "-c", mounted,
                          sys.executable, mount, FULL_DISK, plain],
                         capture_output=True, text=True, timeout=120)
    if run.returncode != 0 and "mount" in run.stderr:
        pytest.skip(f"no private mount namespace here: {run.stderr.strip()}")
    assert run.returncode == 0, run.stderr
    assert run.stdout.splitlines() == [
        f"encrypt_file FileWritingError {errno.ENOSPC} True True",
        f"encrypt_text_to_file FileWritingError {errno.ENOSPC} True True",
        f"encrypt_stream FileWritingError {errno.ENOSPC} True True",
        "left ['encrypt_file', 'encrypt_stream', 'encrypt_text_to_file']",
    ]
    assert os.listdir(mount) == []


def test_a_pipe_whose_reader_went_away_is_a_broken_pipe_error(plain):
    # head reads one byte and ends; the library writes the rest into a pipe
    # that nobody reads any more (Python ignores SIGPIPE).
    reader = subprocess.Popen(["head", "-c", "1"], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL)
    destination = f"/proc/self/fd/{reader.stdin.fileno()}"
    try:
        with pytest.raises(BrokenPipeError) as raised:
            corvanel.encrypt_file(plain, destination, PASSWORD)
    finally:
        reader.stdin.close()
        reader.wait()
    error = raised.value
    assert isinstance(error, corvanel.FileWritingError)
    assert (error.errno, error.filename, error.message) \
        == (errno.EPIPE, destination, "Error Writing the Destination File!")


class Returning:
    """A stream object whose readinto or write returns what it is told."""

    def __init__(self, value):
        self.value = value
        self.calls = 0

    def readinto(self, buffer):
        self.calls += 1
        return self.value if self.calls == 1 else 0

    def write(self, data):
        return self.value


@pytest.mark.parametrize("value", [1.0, "1", b"1", [1]], ids=["float", "str", "bytes", "list"])
def test_a_stream_method_returning_no_int_is_a_type_error(value):
    with pytest.raises(TypeError, match=r"readinto\(\) returned"):
        corvanel.encrypt_stream(Returning(value), Returning(None), PASSWORD)
    with pytest.raises(TypeError, match=r"write\(\) returned"):
        corvanel.encrypt_stream(open(os.devnull, "rb"), Returning(value), PASSWORD)
