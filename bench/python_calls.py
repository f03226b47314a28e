"""The package's text calls beside the same calls through ctypes on the C
library, at 1 MiB: what a Python program pays for the package over calling
the library itself. Each pair runs one call of each, in alternated order
(ctypes first, then the package first, ...), and the ratio of the pair is
kept; the medians and ranges of the pairs are printed.

    venv/bin/python bench/python_calls.py LIBRARY [PAIRS]

Run it with a Python that has the package installed; LIBRARY is the shared
library of a build (build/libcorvanelencrypt.so.1). The ctypes side does what
a program must to get the same bytes object: an output buffer of the
header's capacity, the call, and the text taken out of the buffer.
"""
import ctypes
import random
import resource
import statistics
import sys
import time

import corvanel_encrypt as corvanel

SIZE = 1 << 20
PASSWORD = b"benchmark password"


def ctypes_call(library, name, capacity_of):
    function = getattr(library, name)
    function.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_int32, ctypes.c_int32]
    function.restype = ctypes.c_int32

    def call(source, password):
        output = ctypes.create_string_buffer(capacity_of(len(source)))
        if function(source, output, password, 0, 0) != 0:
            raise RuntimeError(f"{name} failed")
        return output.value
    return call


def encrypt_text_capacity(length):
    # CORVANEL_ENCRYPT_TEXT_CAPACITY of the public header.
    return 56 * max(1, (length + 47) // 48) + 16 + 1


def timed(call, *arguments):
    """Seconds and minor page faults of one call."""
    faults = resource.getrusage(resource.RUSAGE_SELF).ru_minflt
    start = time.perf_counter()
    call(*arguments)
    elapsed = time.perf_counter() - start
    return elapsed, resource.getrusage(resource.RUSAGE_SELF).ru_minflt - faults


def compare(title, package_call, ctypes_call_, source, pairs):
    assert package_call(source, PASSWORD) == ctypes_call_(source, PASSWORD)
    package, native, ratios, faults = [], [], [], {"package": 0, "ctypes": 0}
    for pair in range(pairs):
        if pair % 2 == 0:
            c, c_faults = timed(ctypes_call_, source, PASSWORD)
            p, p_faults = timed(package_call, source, PASSWORD)
        else:
            p, p_faults = timed(package_call, source, PASSWORD)
            c, c_faults = timed(ctypes_call_, source, PASSWORD)
        package.append(p)
        native.append(c)
        ratios.append(p / c)
        faults["package"] += p_faults
        faults["ctypes"] += c_faults
    milliseconds = [f"{statistics.median(times) * 1e3:.2f} ms ({min(times) * 1e3:.2f}-{max(times) * 1e3:.2f})"
                    for times in (package, native)]
    print(f"{title:<14} package {milliseconds[0]:<26} ctypes {milliseconds[1]:<26} "
          f"package/ctypes {statistics.median(ratios):.3f} ({min(ratios):.3f}-{max(ratios):.3f}); "
          f"page faults a call: package {faults['package'] / pairs:.0f}, ctypes {faults['ctypes'] / pairs:.0f}")


def main():
    library = ctypes.CDLL(sys.argv[1])
    pairs = int(sys.argv[2]) if len(sys.argv) > 2 else 41
    generator = random.Random(1)
    # No zero byte (the text would end there) and no 0xA7 (no cutting
    # constraints): the plain case a program meets.
    text = bytes(generator.choice(range(1, 0xA7)) for _ in range(SIZE))
    cipher = corvanel.encrypt_text(text, PASSWORD)
    print(f"{SIZE} bytes of text, {len(cipher)} of ciphertext, {pairs} alternated pairs: median (range)")
    compare("encrypt_text", corvanel.encrypt_text,
            ctypes_call(library, "cEncryptText", encrypt_text_capacity), text, pairs)
    compare("decrypt_text", corvanel.decrypt_text,
            ctypes_call(library, "cDecryptText", lambda length: length + 1), cipher, pairs)


if __name__ == "__main__":
    main()
