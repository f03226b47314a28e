"""Every bytes-like object is taken where bytes are: texts, ciphertexts and
passwords of each kind give the bytes' results, whatever their layout."""
import array
import mmap

import pytest

import corvanel_encrypt as corvanel
from conftest import seeded_bytes

TEXT = seeded_bytes(3000, seed=7, lowest=1).replace(b"\xa7", b"\xa8")
PASSWORD = b"buffer password \xe9"


def in_mmap(data):
    mapped = mmap.mmap(-1, len(data))
    mapped.write(data)
    return mapped


def strided(data):
    """A memoryview that is not contiguous: every other byte of a buffer
    twice as long."""
    doubled = bytearray(2 * len(data))
    doubled[::2] = data
    return memoryview(doubled)[::2]


KINDS = {
    "bytes": bytes,
    "bytearray": bytearray,
    "memoryview": memoryview,
    "memoryview slice": lambda data: memoryview(b"<" + data + b">")[1:-1],
    "strided memoryview": strided,
    "array": lambda data: array.array("B", data),
    "mmap": in_mmap,
}


@pytest.mark.parametrize("kind", KINDS.values(), ids=KINDS.keys())
def test_each_kind_of_buffer_gives_the_bytes_results(tmp_path, kind):
    cipher = corvanel.encrypt_text(TEXT, PASSWORD)
    assert corvanel.encrypt_text(kind(TEXT), kind(PASSWORD)) == cipher
    assert corvanel.decrypt_text(kind(cipher), kind(PASSWORD)) == TEXT
    corvanel.encrypt_text_to_file(kind(TEXT), tmp_path / "cipher", kind(PASSWORD))
    assert (tmp_path / "cipher").read_bytes() == cipher
    corvanel.decrypt_text_to_file(kind(cipher), tmp_path / "back", kind(PASSWORD))
    assert (tmp_path / "back").read_bytes() == TEXT
    (tmp_path / "plain").write_bytes(TEXT)
    corvanel.encrypt_file(tmp_path / "plain", tmp_path / "stream", kind(PASSWORD))
    assert corvanel.decrypt_file_to_text(tmp_path / "stream", kind(PASSWORD)) == TEXT


def test_a_buffer_of_wider_items_is_taken_as_its_bytes():
    items = array.array("I", [0x64636261, 0x68676665])
    assert corvanel.encrypt_text(items, PASSWORD) == corvanel.encrypt_text(items.tobytes(), PASSWORD)


def test_a_zero_byte_in_any_buffer_is_a_value_error():
    for value in (bytearray(b"a\0b"), memoryview(b"a\0b"), array.array("B", b"a\0b")):
        with pytest.raises(ValueError, match="text holds a zero byte"):
            corvanel.encrypt_text(value, PASSWORD)
        with pytest.raises(ValueError, match="password holds a zero byte"):
            corvanel.encrypt_text(b"text", value)


def test_objects_without_the_buffer_protocol_are_type_errors():
    for value in (5, None, [104, 105], array.array):
        with pytest.raises(TypeError, match="must be str or a bytes-like object"):
            corvanel.encrypt_text(value, PASSWORD)
        with pytest.raises(TypeError, match="password must be str or a bytes-like object"):
            corvanel.encrypt_text("text", value)
    with pytest.raises(TypeError):
        corvanel.encrypt_file(3, "out", PASSWORD)
