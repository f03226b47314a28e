#!/usr/bin/env bash
# A quick smoke of the benchmarks: builds them, runs every in-process
# benchmark briefly and the whole-process comparison on small files, and
# draws the ratios' plot from that run. It checks that they run and that
# OpenSSL and the library agree on the bytes; it asserts no timing.
set -euo pipefail
cd "$(dirname "$0")/../.."

export DEBIAN_FRONTEND=noninteractive
if [ "$(id -u)" = 0 ]; then
  apt_get() { timeout 600 apt-get -q -y -o DPkg::Lock::Timeout=300 "$@"; }
  apt_get update
  apt_get install --no-install-recommends cmake g++ make libbenchmark-dev libssl-dev openssl time \
    python3-matplotlib age bsdutils
fi

output="$(mktemp -d)"
trap 'rm -rf "$output"' EXIT
BENCH_MIB=4 BENCH_RSS_MIB=16 BENCH_ARMOUR_MIB=2 BENCH_PIPE_MIB=4 BENCH_PAIRS=1 BENCH_MIN_TIME=0.01 BENCH_REPETITIONS=1 \
  timeout 600 bench/compare.sh "$PWD/build-bench-smoke" | tee "$output/compare.txt"
/usr/bin/python3 bench/plot_ratios.py "$output/compare.txt" "$output/ratios.svg"
grep -q "cDecryptText 14 bytes vs low-level calls" "$output/ratios.svg"

# migrate beside age on a small file: the script runs and age reads the
# migrated file back.
BENCH_MIB=4 BENCH_RUNS=1 timeout 600 bench/migrate_vs_age.sh "$PWD/build-bench-age-smoke"

# Replacing beside a new name, a few pairs on each file system: it runs.
REPLACE_PAIRS_SMALL=3 REPLACE_PAIRS_LARGE=1 timeout 600 bench/replacement_cost.sh "$PWD/build-bench-smoke"
