"""The piece format read back with an independent RC2 (pycryptodome): the
provider's key is the first 5 bytes of the password's MD5 digest followed by
11 zero bytes, with an effective length of 40 bits, CBC from a zero vector."""
from Cryptodome.Cipher import ARC2
from Cryptodome.Hash import MD5
from Cryptodome.Util.Padding import unpad

import corvanel_encrypt as corvanel
from conftest import seeded_bytes


def oracle_decrypt(message, password):
    key = MD5.new(password).digest()[:5] + bytes(11)
    return unpad(ARC2.new(key, ARC2.MODE_CBC, iv=bytes(8), effective_keylen=40).decrypt(message), 8)


def test_every_56_byte_piece_decrypts_alone_to_markers_and_text():
    password = b"oracle"
    for seed in range(20):
        text = seeded_bytes(48 * seed + seed, seed=seed, lowest=1).replace(b"\xa7", b"\x01")
        cipher = corvanel.encrypt_text(text, password)
        pieces = [oracle_decrypt(cipher[i:i + 56], password) for i in range(0, len(cipher), 56)]
        assert b"".join(piece.lstrip(b"\xa7") for piece in pieces) == text
