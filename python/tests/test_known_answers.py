"""The platform provider's known answers (tests/data), reached through every
operation whose output they determine."""
import pytest

import corvanel_encrypt as corvanel
from conftest import load_known_answers

ANSWERS = load_known_answers()
IDS = [f"{len(password)}-byte password, {len(plain)} bytes" for password, plain, _ in ANSWERS]


@pytest.mark.parametrize("password,plain,cipher", ANSWERS, ids=IDS)
def test_files_encrypt_as_the_provider_encrypts_one_message(tmp_path, password, plain, cipher):
    (tmp_path / "plain").write_bytes(plain)
    corvanel.encrypt_file(tmp_path / "plain", tmp_path / "cipher", password)
    assert (tmp_path / "cipher").read_bytes().hex() == cipher.hex()
    corvanel.decrypt_file(tmp_path / "cipher", tmp_path / "back", password)
    assert (tmp_path / "back").read_bytes() == plain


@pytest.mark.parametrize("password,plain,cipher", ANSWERS, ids=IDS)
def test_file_texts_carry_the_same_ciphertext(tmp_path, password, plain, cipher):
    (tmp_path / "plain").write_bytes(plain)
    if b"\0" in cipher:
        with pytest.raises(corvanel.Error, match="^Error Ciphertext Holds a Zero Byte and Cannot Be a Text!$"):
            corvanel.encrypt_file_to_text(tmp_path / "plain", password)
    else:
        assert corvanel.encrypt_file_to_text(tmp_path / "plain", password).hex() == cipher.hex()
    (tmp_path / "cipher").write_bytes(cipher)
    if b"\0" not in plain and all(plain[offset] != 0xA7 for offset in range(0, len(plain), 1000)):
        assert corvanel.decrypt_file_to_text(tmp_path / "cipher", password) == plain


# A short text whose one encryption holds no zero byte is one piece with no
# marker: its ciphertext is the provider's.
ONE_PIECE = [(p, t, c) for p, t, c in ANSWERS
             if len(t) <= 48 and b"\0" not in t + c and not t.startswith(b"\xa7")]


@pytest.mark.parametrize("password,plain,cipher", ONE_PIECE)
def test_a_text_of_one_unmarked_piece_is_the_providers_ciphertext(password, plain, cipher):
    assert corvanel.encrypt_text(plain, password).hex() == cipher.hex()
    assert corvanel.decrypt_text(cipher, password) == plain
