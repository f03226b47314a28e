"""What a failed call raises: the library's message and the operation, a
file that cannot be opened as the operating system's kind of OSError with
its name, a failed decryption as WrongPasswordError; and that the failure
changed nothing."""
import os
import pickle
import shutil
import tempfile
from pathlib import Path

import pytest

import corvanel_encrypt as corvanel

PASSWORD = "pässwörd"
OPENING_SOURCE = "Error Opening the Source File!"
OPENING_DESTINATION = "Error Opening the Destination File!"


@pytest.fixture()
def files(tmp_path):
    """A plaintext, its ciphertext, a folder and a missing name."""
    (tmp_path / "plain").write_bytes(b"what a failure must not touch\n" * 100)
    corvanel.encrypt_file(tmp_path / "plain", tmp_path / "cipher", PASSWORD)
    (tmp_path / "folder").mkdir()
    return tmp_path


def call_of(operation, source, destination):
    """Runs operation with a file source and/or a file destination."""
    call = getattr(corvanel, operation)
    if operation.endswith("_to_text"):
        return lambda: call(source, PASSWORD)
    if operation.startswith(("encrypt_text", "decrypt_text")):
        text = "a text" if operation.startswith("encrypt") else corvanel.encrypt_text("a text", PASSWORD)
        return lambda: call(text, destination, PASSWORD)
    return lambda: call(source, destination, PASSWORD)


SOURCE_OPERATIONS = ["encrypt_file", "decrypt_file", "encrypt_file_to_text", "decrypt_file_to_text"]
DESTINATION_OPERATIONS = ["encrypt_file", "decrypt_file", "encrypt_text_to_file", "decrypt_text_to_file"]
SOURCE_CASES = [(operation, kind, name) for operation in SOURCE_OPERATIONS
                for kind, name in ((FileNotFoundError, "missing"), (IsADirectoryError, "folder"))]
DESTINATION_CASES = [(operation, kind, name) for operation in DESTINATION_OPERATIONS
                     for kind, name in ((FileNotFoundError, "missing/out"), (IsADirectoryError, "folder"))]


def source_of(operation, files):
    return files / ("plain" if operation.startswith("encrypt") else "cipher")


@pytest.mark.parametrize("operation, kind, name", SOURCE_CASES)
def test_a_source_that_cannot_be_opened_is_the_systems_kind_of_error(files, operation, kind, name):
    with pytest.raises(kind) as raised:
        call_of(operation, files / name, files / "out")()
    error = raised.value
    assert isinstance(error, corvanel.FileOpeningError) and isinstance(error, corvanel.Error)
    assert (error.message, error.operation, error.filename) == (OPENING_SOURCE, operation, str(files / name))
    assert str(error).startswith(OPENING_SOURCE + " [Errno ")
    assert not (files / "out").exists()


@pytest.mark.parametrize("operation, kind, name", DESTINATION_CASES)
def test_a_destination_that_cannot_be_opened_is_the_systems_kind_of_error(files, operation, kind, name):
    with pytest.raises(kind) as raised:
        call_of(operation, source_of(operation, files), files / name)()
    error = raised.value
    assert isinstance(error, corvanel.FileOpeningError)
    assert (error.message, error.operation, error.filename) == (OPENING_DESTINATION, operation, str(files / name))
    assert os.listdir(files / "folder") == []


def test_the_filename_is_the_name_as_python_gives_it(files):
    for given in (str(files / "missing"), os.fsencode(files / "missing")):
        with pytest.raises(FileNotFoundError) as raised:
            corvanel.encrypt_file(given, files / "out", PASSWORD)
        assert raised.value.filename == given


@pytest.fixture()
def shared_folder():
    """A folder that another user may enter, holding a file only root reads
    and a folder only root writes."""
    folder = Path(tempfile.mkdtemp())
    folder.chmod(0o755)
    (folder / "private").write_bytes(b"root's own")
    (folder / "private").chmod(0o600)
    (folder / "locked").mkdir(mode=0o755)
    yield folder
    shutil.rmtree(folder)


def as_another_user(call):
    """Runs call in a child process that is not root, where permissions
    hold; returns the type name, errno and filename of what it raised."""
    reader, writer = os.pipe()
    child = os.fork()
    if child == 0:
        os.close(reader)
        outcome = "returned"
        try:
            os.setgroups([])
            os.setgid(65534)
            os.setuid(65534)
            call()
        except corvanel.FileOpeningError as error:
            outcome = f"{'PermissionError' if isinstance(error, PermissionError) else type(error).__name__}" \
                      f" {error.errno} {os.fsdecode(error.filename)} {error.message}"
        except BaseException as error:  # anything else is the test's failure, told to the parent
            outcome = repr(error)
        os.write(writer, outcome.encode())
        os._exit(0)
    os.close(writer)
    with os.fdopen(reader, "rb") as pipe:
        outcome = pipe.read().decode()
    os.waitpid(child, 0)
    return outcome


@pytest.mark.skipif(os.geteuid() != 0, reason="changing to another user needs root")
def test_files_another_user_may_not_open_are_permission_errors(shared_folder):
    private, locked = shared_folder / "private", shared_folder / "locked"
    assert as_another_user(lambda: corvanel.encrypt_file(private, shared_folder / "out", PASSWORD)) \
        == f"PermissionError 13 {private} {OPENING_SOURCE}"
    assert as_another_user(lambda: corvanel.encrypt_text_to_file("text", locked / "out", PASSWORD)) \
        == f"PermissionError 13 {locked / 'out'} {OPENING_DESTINATION}"
    assert os.listdir(locked) == [] and not (shared_folder / "out").exists()


def test_a_destination_that_is_the_source_is_an_error_but_no_os_error(files):
    with pytest.raises(corvanel.Error) as raised:
        corvanel.encrypt_file(files / "plain", files / "plain", PASSWORD)
    assert type(raised.value) is corvanel.Error and not isinstance(raised.value, OSError)
    assert raised.value.message == OPENING_DESTINATION
    assert (files / "plain").read_bytes() == b"what a failure must not touch\n" * 100


def test_a_failed_decryption_is_a_wrong_password_error_and_leaves_nothing(files):
    cipher = corvanel.encrypt_text("Meet me at the old mill at nine.", "password")
    with pytest.raises(corvanel.WrongPasswordError) as raised:
        corvanel.decrypt_text(cipher, "wrong")
    assert str(raised.value) == "wrong password or damaged data"
    assert raised.value.message == "Error 80090005 during CryptDecrypt! 40 Bytes Required"
    assert raised.value.operation == "decrypt_text"

    (files / "back").write_bytes(b"kept")
    with pytest.raises(corvanel.WrongPasswordError) as raised:
        corvanel.decrypt_file(files / "cipher", files / "back", "wrong")
    assert raised.value.message.startswith("Error 80090005 during CryptDecrypt!")
    assert (files / "back").read_bytes() == b"kept"

    # Damaged data looks the same: a ciphertext cut short of its last block.
    (files / "cut").write_bytes((files / "cipher").read_bytes()[:-3])
    with pytest.raises(corvanel.WrongPasswordError):
        corvanel.decrypt_file_to_text(files / "cut", PASSWORD)
    assert issubclass(corvanel.WrongPasswordError, corvanel.Error)
    assert not issubclass(corvanel.WrongPasswordError, (ValueError, OSError))


def test_a_text_the_format_cannot_carry_is_a_plain_error():
    with pytest.raises(corvanel.Error) as raised:
        corvanel.encrypt_text(b"\xa7 begins with the marker", PASSWORD)
    assert type(raised.value) is corvanel.Error
    assert str(raised.value) == "Error Text Begins with the Marker Byte A7!"
    assert raised.value.operation == "encrypt_text"


def test_errors_survive_pickling_as_between_processes(files):
    errors = []
    for call in (lambda: corvanel.encrypt_file(files / "missing", files / "out", PASSWORD),
                 lambda: corvanel.decrypt_text(corvanel.encrypt_text("text", PASSWORD), "wrong")):
        with pytest.raises(corvanel.Error) as raised:
            call()
        errors.append(raised.value)
    for error in errors:
        copy = pickle.loads(pickle.dumps(error))
        assert (type(copy), str(copy), copy.message, copy.operation) \
            == (type(error), str(error), error.message, error.operation)
    copy = pickle.loads(pickle.dumps(errors[0]))
    assert (copy.errno, copy.filename) == (errors[0].errno, str(files / "missing"))


@pytest.mark.parametrize("call", [
    lambda files, out: corvanel.decrypt_file(files / "cipher", out, "wrong"),
    lambda files, out: corvanel.decrypt_text_to_file(corvanel.encrypt_text("t" * 5000, PASSWORD), out, "wrong"),
    lambda files, out: corvanel.decrypt_stream(open(files / "cipher", "rb"), out, "wrong"),
], ids=["decrypt_file", "decrypt_text_to_file", "decrypt_stream"])
def test_a_destination_of_several_names_keeps_its_bytes_under_each_after_a_failure(files, call):
    (files / "out").write_bytes(b"linked and kept")
    os.link(files / "out", files / "second name")
    with pytest.raises(corvanel.WrongPasswordError):
        call(files, files / "out")
    assert (files / "out").read_bytes() == (files / "second name").read_bytes() == b"linked and kept"
    assert os.stat(files / "out").st_nlink == 2
    corvanel.decrypt_file(files / "cipher", files / "out", PASSWORD)
    assert (files / "second name").read_bytes() == (files / "plain").read_bytes()
