"""Eight Python threads at once, each with its own password and data: every
call releases the interpreter lock, and every result must still be exact."""
import threading
from concurrent.futures import ThreadPoolExecutor

import corvanel_encrypt as corvanel
from conftest import seeded_bytes

THREADS = 8
ROUNDS = 150


def expected_work(index, folder):
    password = f"password of thread {index}"
    text = seeded_bytes(300 + 37 * index, seed=10 + index, lowest=1).replace(b"\xa7", b"\x01")
    plain = seeded_bytes(20000 + 1000 * index, seed=30 + index)
    (folder / f"plain{index}").write_bytes(plain)
    corvanel.encrypt_file(folder / f"plain{index}", folder / f"expected{index}", password)
    return password, text, corvanel.encrypt_text(text, password), plain, (folder / f"expected{index}").read_bytes()


def test_eight_threads_at_once_give_exact_results(tmp_path):
    work = [expected_work(index, tmp_path) for index in range(THREADS)]
    start = threading.Barrier(THREADS)

    def run(index):
        password, text, cipher_text, plain, cipher_file = work[index]
        source, encrypted, decrypted = (tmp_path / f"{name}{index}" for name in ("plain", "enc", "dec"))
        start.wait(timeout=60)
        faults = []
        for round_number in range(ROUNDS):
            if corvanel.encrypt_text(text, password) != cipher_text:
                faults.append(f"round {round_number}: encrypt_text")
            if corvanel.decrypt_text(cipher_text, password) != text:
                faults.append(f"round {round_number}: decrypt_text")
            if round_number % 10 == 0:
                corvanel.encrypt_file(source, encrypted, password)
                corvanel.decrypt_file(encrypted, decrypted, password)
                if encrypted.read_bytes() != cipher_file or decrypted.read_bytes() != plain:
                    faults.append(f"round {round_number}: files")
        return faults

    with ThreadPoolExecutor(THREADS) as pool:
        outcomes = [pool.submit(run, index) for index in range(THREADS)]
        faults = [fault for outcome in outcomes for fault in outcome.result(timeout=300)]
    assert faults == []
