"""decrypt_stream and encrypt_stream into io.BytesIO from 1 thread and from
THREADS threads at once, each thread with streams of its own: how the rate
grows with threads, when every write of the destination takes the
interpreter lock. Each pair runs the one-thread round and the many-thread
round, in alternated order, and keeps the ratio of their rates (many over
one); the medians and ranges of the pairs are printed.

    venv/bin/python bench/python_stream_threads.py [PAIRS] [THREADS]

Run it with a Python that has the package installed. SIZE bytes go through
each call; a round makes CALLS calls on each of its threads.
"""
import io
import os
import statistics
import sys
import threading
import time

import corvanel_encrypt as corvanel

SIZE = 16 << 20
CALLS = 2
PASSWORD = b"benchmark password"


def round_rate(operation, data, threads):
    """Bytes a second through operation, from threads threads at once."""
    start = threading.Barrier(threads + 1)

    def work():
        start.wait()
        for _ in range(CALLS):
            operation(io.BytesIO(data), io.BytesIO(), PASSWORD)

    workers = [threading.Thread(target=work) for _ in range(threads)]
    for worker in workers:
        worker.start()
    start.wait()
    began = time.perf_counter()
    for worker in workers:
        worker.join()
    return threads * CALLS * len(data) / (time.perf_counter() - began)


def main():
    pairs = int(sys.argv[1]) if len(sys.argv) > 1 else 9
    threads = int(sys.argv[2]) if len(sys.argv) > 2 else 8
    plain = os.urandom(SIZE)
    cipher = io.BytesIO()
    corvanel.encrypt_stream(io.BytesIO(plain), cipher, PASSWORD)
    for name, operation, data in (("decrypt_stream", corvanel.decrypt_stream, cipher.getvalue()),
                                  ("encrypt_stream", corvanel.encrypt_stream, plain)):
        ratios, single = [], []
        for pair in range(pairs):
            if pair % 2 == 0:
                one = round_rate(operation, data, 1)
                many = round_rate(operation, data, threads)
            else:
                many = round_rate(operation, data, threads)
                one = round_rate(operation, data, 1)
            single.append(one / 2**20)
            ratios.append(many / one)
        print(f"{name}: 1 thread {statistics.median(single):.0f} MiB/s "
              f"({min(single):.0f}-{max(single):.0f}); {threads} threads / 1 thread "
              f"{statistics.median(ratios):.2f}x ({min(ratios):.2f}-{max(ratios):.2f})")


if __name__ == "__main__":
    main()
