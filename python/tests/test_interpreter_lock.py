"""A call runs without the interpreter lock: while the library waits on a
named pipe, the thread that feeds the pipe must be able to run. Were the lock
held, the two would wait for each other; faulthandler ends the process then
instead of letting the suite hang."""
import faulthandler
import os
import threading

import pytest

import corvanel_encrypt as corvanel


@pytest.fixture()
def pipe(tmp_path):
    path = tmp_path / "pipe"
    os.mkfifo(path)
    faulthandler.dump_traceback_later(60, exit=True)
    yield path
    faulthandler.cancel_dump_traceback_later()


def fed_while_running(call, pipe, data):
    """Runs call on another thread while this one writes data into the pipe
    that the call reads; returns what call returned or raised."""
    outcome = {}

    def run():
        try:
            outcome["result"] = call()
        except corvanel.Error as error:
            outcome["error"] = error

    thread = threading.Thread(target=run)
    thread.start()
    with open(pipe, "wb") as writer:
        writer.write(data)
    thread.join()
    return outcome


def test_other_threads_run_while_a_call_waits_in_the_library(pipe, tmp_path):
    outcome = fed_while_running(lambda: corvanel.encrypt_file(pipe, tmp_path / "cipher", "pw"), pipe, b"fed")
    assert outcome == {"result": None}
    assert corvanel.decrypt_file_to_text(tmp_path / "cipher", "pw") == b"fed"


def test_a_decryption_to_text_from_a_pipe_grows_its_text_as_it_reads(pipe, tmp_path):
    plain = b"".join(b"line %d of a plaintext fed through a pipe\n" % i for i in range(3000))
    (tmp_path / "plain").write_bytes(plain)
    corvanel.encrypt_file(tmp_path / "plain", tmp_path / "cipher", "pw")
    cipher = (tmp_path / "cipher").read_bytes()
    outcome = fed_while_running(lambda: corvanel.decrypt_file_to_text(pipe, "pw"), pipe, cipher)
    assert outcome == {"result": plain}


def test_an_encryption_to_text_from_a_source_that_grows_after_it_was_sized_fails_rather_than_overrun(pipe):
    # A pipe has no size: the output is sized for an empty file, and the
    # ciphertext of what arrives then (32 bytes, none of them zero) does not
    # fit.
    outcome = fed_while_running(lambda: corvanel.encrypt_file_to_text(pipe, "pw"), pipe, b"x" * 30)
    assert str(outcome["error"]) == "Error Result Does Not Fit in the Output Text!"
