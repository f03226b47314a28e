#!/usr/bin/env bash
# Whole-process figures beside OpenSSL's, all from one run, then the
# in-process benchmarks with their own side-by-side table. The machine is
# shared and noisy: compare the ratios, not the times.
#
#   bench/compare.sh [build-dir]
#
# Environment: BENCH_DIR where the files go (default /tmp), BENCH_MIB size of
# the timed file (256), BENCH_RSS_MIB size of the file for peak memory
# (1024, 0 to skip), BENCH_RUNS runs of each timing, the best kept (3),
# BENCH_MIN_TIME seconds per in-process benchmark run (0.2) and
# BENCH_REPETITIONS runs of each, the median kept (5), BENCH_CPU a core to pin
# every process to (none).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-bench}"
dir_base="${BENCH_DIR:-/tmp}"
mib="${BENCH_MIB:-256}"
rss_mib="${BENCH_RSS_MIB:-1024}"
runs="${BENCH_RUNS:-3}"
min_time="${BENCH_MIN_TIME:-0.2}"
repetitions="${BENCH_REPETITIONS:-5}"
password="benchmark password"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCORVANEL_BUILD_BENCHMARKS=ON \
  -DCORVANEL_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j4 >/dev/null
call="$build/bench/corvanel_call_export"

pin=()
if [ -n "${BENCH_CPU:-}" ]; then pin=(taskset -c "$BENCH_CPU"); fi

work="$(mktemp -d "$dir_base/corvanel-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# The library's key: the first 5 MD5 bytes of the password, 11 zero bytes.
key="$(printf %s "$password" | openssl md5 -binary | head -c 5 | od -An -tx1 | tr -d ' \n')"
key="${key}0000000000000000000000"
openssl_rc2=(openssl enc -rc2-cbc -provider legacy -provider default -K "$key" -iv 0000000000000000)

# Seconds of the fastest of $runs runs of a command; its output file is
# removed before each run, so every run creates it afresh.
best_time() {
  local output="$1" best="" start end seconds
  shift
  for _ in $(seq "$runs"); do
    rm -f "$output"
    start=$EPOCHREALTIME
    "${pin[@]}" "$@"
    end=$EPOCHREALTIME
    seconds=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f", e - s }')
    if [ -z "$best" ] || awk -v a="$seconds" -v b="$best" 'BEGIN { exit !(a < b) }'; then
      best=$seconds
    fi
  done
  echo "$best"
}

row() {  # what ours theirs target
  awk -v what="$1" -v o="$2" -v t="$3" -v target="$4" -v bytes="$((mib << 20))" 'BEGIN {
    printf "%-14s %9.3f s %8.1f MB/s %9.3f s %8.1f MB/s %7.2fx  (target %s)\n",
      what, o, bytes / o / 1e6, t, bytes / t / 1e6, t / o, target }'
}

fs="$(findmnt -n -o FSTYPE -T "$work" 2>/dev/null || stat -f -c %T "$work")"
echo "Files in $work ($fs; the source is read from the page cache), $mib MiB, best of $runs"
head -c "$((mib << 20))" /dev/urandom >"$work/plain"
cat "$work/plain" >/dev/null

ours_enc=$(best_time "$work/ours.enc" "$call" cEncryptFile "$work/plain" "$work/ours.enc" "$password")
theirs_enc=$(best_time "$work/theirs.enc" "${openssl_rc2[@]}" -in "$work/plain" -out "$work/theirs.enc")
ours_dec=$(best_time "$work/ours.dec" "$call" cDecryptFile "$work/ours.enc" "$work/ours.dec" "$password")
theirs_dec=$(best_time "$work/theirs.dec" "${openssl_rc2[@]}" -d -in "$work/theirs.enc" -out "$work/theirs.dec")
# What reading and writing the file alone costs, in 64 KiB pieces as the
# library's streams do: the floor under both decryptions.
copy=$(best_time "$work/copy.dec" dd if="$work/ours.enc" of="$work/copy.dec" bs=64K status=none)
cmp -s "$work/plain" "$work/ours.dec" || { echo "cDecryptFile did not give the file back" >&2; exit 1; }
cmp -s "$work/plain" "$work/theirs.dec" || { echo "openssl enc -d did not give the file back" >&2; exit 1; }

echo
printf "%-14s %26s %26s %8s\n" "whole process" "ours" "openssl enc" "speedup"
row "encrypt file" "$ours_enc" "$theirs_enc" ">= 1.6x"
row "decrypt file" "$ours_dec" "$theirs_dec" ">= 10x"
awk -v c="$copy" -v bytes="$((mib << 20))" 'BEGIN {
  printf "%-14s %9.3f s %8.1f MB/s   (dd bs=64K: reading and writing alone)\n", "copy file", c, bytes / c / 1e6 }'
echo "(openssl enc has no effective-bits option and runs RC2 with 128; its speed does not depend on them)"
rm -f "$work"/*.enc "$work"/*.dec

if [ "$rss_mib" -gt 0 ] && [ -x /usr/bin/time ]; then
  echo
  echo "Peak resident memory, $rss_mib MiB file"
  head -c "$((rss_mib << 20))" /dev/urandom >"$work/large"
  peak() {
    /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident/ { printf "%.1f MiB", $2 / 1024 }'
  }
  echo "  cEncryptFile  $(peak "$call" cEncryptFile "$work/large" "$work/large.enc" "$password")"
  echo "  cDecryptFile  $(peak "$call" cDecryptFile "$work/large.enc" "$work/large.dec" "$password")"
  echo "  openssl enc   $(peak "${openssl_rc2[@]}" -in "$work/large" -out "$work/large.ossl")"
  rm -f "$work"/large*
fi

echo
"${pin[@]}" "$build/bench/corvanel_bench" --benchmark_min_time="$min_time" \
  --benchmark_repetitions="$repetitions"
