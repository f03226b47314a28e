#!/usr/bin/python3
"""Writes the X25519 cases that age/tests/x25519_vectors holds, from a seeded
generator, with python3-cryptography's X25519, HKDF, HMAC and
ChaCha20-Poly1305: an implementation apart from ours. Each case is written
as the age test kit lays its files out: "expect:", "identity:" and
"comment:" lines, a blank line, then the age file itself.

    age/tests/make_x25519_vectors.py [FOLDER]

The tests make the folder again and compare it with the committed one.
"""
import base64
import hashlib
import hmac
import os
import random
import sys

from cryptography.hazmat.primitives import hashes
from cryptography.hazmat.primitives.asymmetric.x25519 import X25519PrivateKey, X25519PublicKey
from cryptography.hazmat.primitives.ciphers.aead import ChaCha20Poly1305
from cryptography.hazmat.primitives.kdf.hkdf import HKDF
from cryptography.hazmat.primitives.serialization import Encoding, PublicFormat

CHARSET = "qpzry9x8gf2tvdw0s3jn54khce6mua7l"
PLAINTEXT = b"the archive opens with the identity\n"
# A point of order 8 on Curve25519 (RFC 7748's list of small-order points).
LOW_ORDER = bytes.fromhex("5f9c95bca3508c24b1d0b1559c83ef5b04445cc4581c8e86d8224eddd09f1157")


def bech32(prefix, data):
    def polymod(values):
        generator = [0x3B6A57B2, 0x26508E6D, 0x1EA119FA, 0x3D4233DD, 0x2A1462B3]
        check = 1
        for value in values:
            top = check >> 25
            check = (check & 0x1FFFFFF) << 5 ^ value
            for i in range(5):
                check ^= generator[i] if (top >> i) & 1 else 0
        return check

    groups, pending, bits = [], 0, 0
    for byte in data:
        pending, bits = (pending << 8) | byte, bits + 8
        while bits >= 5:
            bits -= 5
            groups.append((pending >> bits) & 31)
    if bits:
        groups.append((pending << (5 - bits)) & 31)
    expanded = [ord(c) >> 5 for c in prefix] + [0] + [ord(c) & 31 for c in prefix]
    check = polymod(expanded + groups + [0] * 6) ^ 1
    groups += [(check >> 5 * (5 - i)) & 31 for i in range(6)]
    return prefix + "1" + "".join(CHARSET[g] for g in groups)


def b64(data):
    return base64.b64encode(data).decode().rstrip("=")


def hkdf(ikm, salt, info):
    return HKDF(algorithm=hashes.SHA256(), length=32, salt=salt, info=info).derive(ikm)


def public(secret):
    return X25519PrivateKey.from_private_bytes(secret).public_key().public_bytes(Encoding.Raw, PublicFormat.Raw)


def shared(secret, point):
    return X25519PrivateKey.from_private_bytes(secret).exchange(X25519PublicKey.from_public_bytes(point))


class Case:
    def __init__(self, rng):
        self.rng = rng
        self.identity = rng.randbytes(32)
        self.file_key = rng.randbytes(16)

    def x25519_stanza(self, recipient_secret=None, share_bytes=None, body=None, arguments=None, kind="X25519"):
        recipient = public(recipient_secret or self.identity)
        ephemeral = self.rng.randbytes(32)
        share = public(ephemeral)
        wrap_key = hkdf(shared(ephemeral, recipient), share + recipient, b"age-encryption.org/v1/X25519")
        wrapped = ChaCha20Poly1305(wrap_key).encrypt(bytes(12), self.file_key, None)
        share_text = share_bytes if share_bytes is not None else b64(share)
        body_text = body if body is not None else b64(wrapped)
        line = " ".join([kind, share_text] + (arguments or []))
        return "-> %s\n%s\n" % (line, body_text)

    def file(self, stanzas, mac_damaged=False, payload_damaged=False):
        header = "age-encryption.org/v1\n" + "".join(stanzas) + "---"
        mac_key = hkdf(self.file_key, b"", b"header")
        mac = hmac.new(mac_key, header.encode(), hashlib.sha256).digest()
        if mac_damaged:
            mac = bytes([mac[0] ^ 1]) + mac[1:]
        nonce = self.rng.randbytes(16)
        payload_key = hkdf(self.file_key, nonce, b"payload")
        sealed = ChaCha20Poly1305(payload_key).encrypt(bytes(11) + b"\x01", PLAINTEXT, None)
        if payload_damaged:
            sealed = sealed[:5] + bytes([sealed[5] ^ 1]) + sealed[6:]
        return (header + " " + b64(mac) + "\n").encode() + nonce + sealed

    def write(self, folder, name, expect, comment, age_file):
        identity = bech32("age-secret-key-", self.identity).upper()
        text = "expect: %s\nidentity: %s\ncomment: %s\n\n" % (expect, identity, comment)
        with open(os.path.join(folder, name), "wb") as out:
            out.write(text.encode() + age_file)


def noncanonical(data):
    text = b64(data)
    alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"
    return text[:-1] + alphabet[alphabet.index(text[-1]) | 1]


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "x25519_vectors")
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(25519)

    def case(name, expect, comment, make):
        c = Case(rng)
        c.write(folder, name, expect, comment, make(c))

    case("x25519", "success", "one X25519 stanza for the identity", lambda c: c.file([c.x25519_stanza()]))
    case("x25519_multiple_recipients", "success", "the identity's stanza after another recipient's",
        lambda c: c.file([c.x25519_stanza(rng.randbytes(32)), c.x25519_stanza()]))
    case("x25519_grease", "success", "a stanza of an unknown type first, which is passed over",
        lambda c: c.file(["-> grease-type x y\nc29tZSBib2R5\n", c.x25519_stanza()]))
    case("x25519_lowercase", "no match", "the stanza type in lower case is another type",
        lambda c: c.file([c.x25519_stanza(kind="x25519")]))
    case("x25519_no_match", "no match", "the only stanza is for another identity",
        lambda c: c.file([c.x25519_stanza(rng.randbytes(32))]))
    case("x25519_bad_tag", "no match", "the wrapped file key's tag is damaged",
        lambda c: c.file([c.x25519_stanza(body=b64(bytes(32)))]))
    case("x25519_low_order", "header failure", "the share is a low-order point: the shared secret is zero",
        lambda c: c.file([c.x25519_stanza(share_bytes=b64(LOW_ORDER))]))
    case("x25519_long_share", "header failure", "a zero byte after the share's 32",
        lambda c: c.file([c.x25519_stanza(share_bytes=b64(public(rng.randbytes(32)) + b"\0"))]))
    case("x25519_short_share", "header failure", "the share's last byte missing",
        lambda c: c.file([c.x25519_stanza(share_bytes=b64(public(rng.randbytes(32))[:31]))]))
    case("x25519_not_canonical_share", "header failure", "the share's base64 has its unused bits set",
        lambda c: c.file([c.x25519_stanza(share_bytes=noncanonical(public(rng.randbytes(32))))]))
    case("x25519_not_canonical_body", "header failure", "the body's base64 has its unused bits set",
        lambda c: c.file([c.x25519_stanza(body=noncanonical(bytes(32)))]))
    case("x25519_long_body", "header failure", "a body of 33 bytes",
        lambda c: c.file([c.x25519_stanza(body=b64(bytes(33)))]))
    case("x25519_extra_argument", "header failure", "a third argument after the share",
        lambda c: c.file([c.x25519_stanza(arguments=["extra"])]))
    case("x25519_with_scrypt", "header failure", "an scrypt stanza beside the X25519 one",
        lambda c: c.file([c.x25519_stanza(), "-> scrypt " + b64(bytes(16)) + " 10\n" + b64(bytes(32)) + "\n"]))
    case("x25519_hmac", "hmac failure", "the header's MAC is damaged",
        lambda c: c.file([c.x25519_stanza()], mac_damaged=True))
    case("x25519_payload", "payload failure", "a byte of the only chunk is damaged",
        lambda c: c.file([c.x25519_stanza()], payload_damaged=True))


if __name__ == "__main__":
    main()
