"""Ctrl-C during a long call: KeyboardInterrupt comes out of the call, which
stops as a failure that changed nothing. The call reads a named pipe that
this test feeds, so SIGINT is sent while the call is surely in the library,
after the first megabytes went through; a call that did not stop would read
on until the feeder gives up, and end without KeyboardInterrupt."""
import faulthandler
import os
import signal
import threading

import pytest

import corvanel_encrypt as corvanel

MEGABYTE = b"\x5a" * (1 << 20)
# Before SIGINT, and at most in all: far more than a call that stops reads.
BEFORE_SIGNAL = 8
AT_MOST = 1024


@pytest.fixture()
def pipe(tmp_path):
    path = tmp_path / "pipe"
    os.mkfifo(path)
    faulthandler.dump_traceback_later(120, exit=True)
    yield path
    faulthandler.cancel_dump_traceback_later()


def feed_then_interrupt(pipe, fed):
    """Feeds the pipe, sending SIGINT to this process after BEFORE_SIGNAL
    megabytes, until the reader closes it or AT_MOST megabytes went in; the
    megabytes written go into fed."""
    def feed():
        with open(pipe, "wb") as writer:
            try:
                for written in range(AT_MOST):
                    if written == BEFORE_SIGNAL:
                        os.kill(os.getpid(), signal.SIGINT)
                    writer.write(MEGABYTE)
                    fed.append(written)
            except BrokenPipeError:
                pass

    feeder = threading.Thread(target=feed)
    feeder.start()
    return feeder


CALLS = {
    "encrypt_file": lambda pipe, out: corvanel.encrypt_file(pipe, out, "pw"),
    "decrypt_file": lambda pipe, out: corvanel.decrypt_file(pipe, out, "pw"),
    "decrypt_file_to_text": lambda pipe, out: corvanel.decrypt_file_to_text(pipe, "pw"),
    "encrypt_stream": lambda pipe, out: corvanel.encrypt_stream(open(pipe, "rb"), out, "pw"),
    "decrypt_stream into an object": lambda pipe, out: corvanel.decrypt_stream(open(pipe, "rb"), _Discard(), "pw"),
}


class _Discard:
    def write(self, data):
        return len(data)


@pytest.mark.skipif(threading.current_thread() is not threading.main_thread(),
                    reason="only the main thread runs signal handlers")
@pytest.mark.parametrize("call", CALLS, ids=list(CALLS))
def test_ctrl_c_stops_a_long_call_and_leaves_the_old_destination(pipe, tmp_path, call):
    out = tmp_path / "out"
    out.write_bytes(b"the old contents")
    fed = []
    feeder = feed_then_interrupt(pipe, fed)
    try:
        with pytest.raises(KeyboardInterrupt):
            CALLS[call](pipe, out)
    finally:
        feeder.join()
    assert len(fed) < AT_MOST, "the call read on to the end of what was fed"
    assert out.read_bytes() == b"the old contents"
    assert sorted(os.listdir(tmp_path)) == ["out", "pipe"]
