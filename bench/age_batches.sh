#!/usr/bin/env bash
# Batches at the machine's speed, in alternated pairs from one run:
#  1. migrate -r --recipient on BENCH_FILES files of 4 KiB beside a loop of
#     `age -r` sealing the same plaintexts one process each;
#  2. a passphrase batch (migrate -r at work factor 18) with -j 1 beside the
#     default -j (the number of processors), on BENCH_SCRYPT_FILES files;
#  3. migrate -j 1 of one small file beside `age -p` of its plaintext (one
#     scrypt each), age under script(1) since it reads passphrases from a
#     terminal only.
# Each pair runs in alternating order; medians and ranges are printed with
# the ratio of the medians.
#
#   bench/age_batches.sh [build-dir]
#
# Environment: BENCH_DIR (default /tmp), BENCH_FILES (300),
# BENCH_SCRYPT_FILES (30), BENCH_RUNS pairs of each (3).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-bench-age}"
files="${BENCH_FILES:-300}"
scryptFiles="${BENCH_SCRYPT_FILES:-30}"
runs="${BENCH_RUNS:-3}"
password="benchmark passphrase"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCORVANEL_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j4 --target corvanel >/dev/null
tool="$build/tool/corvanel"

work="$(mktemp -d "${BENCH_DIR:-/tmp}/corvanel-batch-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT
age-keygen -o "$work/key" 2>/dev/null
recipient="$(age-keygen -y "$work/key")"
make_tree() { # folder count
  mkdir -p "$1"
  for ((i = 0; i < $2; i++)); do head -c 4096 /dev/urandom >"$1/f$i"; done
  "$tool" encrypt -q -r --suffix .enc --pass "pass:$password" "$1"
  for ((i = 0; i < $2; i++)); do rm "$1/f$i"; done
}
make_tree "$work/small" "$files"
make_tree "$work/scrypt" "$scryptFiles"
for ((i = 0; i < files; i++)); do head -c 4096 /dev/urandom >"$work/plain$i"; done
head -c 4096 /dev/urandom >"$work/one"
"$tool" encrypt --pass "pass:$password" "$work/one" "$work/one.enc"

seconds() { /usr/bin/time -f '%e' -o "$work/measured" "$@" >/dev/null 2>&1; cat "$work/measured"; }

migrate_recipient() { rm -f "$work"/small/*.age; seconds "$tool" migrate -q -r --suffix .enc --pass "pass:$password" --recipient "$recipient" "$work/small"; }
age_loop() {
  rm -f "$work"/plain*.age
  seconds sh -c "for f in '$work'/plain[0-9]*; do age -r '$recipient' -o \"\$f.age\" \"\$f\"; done"
}
scrypt_one_job() { rm -f "$work"/scrypt/*.age; seconds "$tool" migrate -q -j 1 -r --suffix .enc --pass "pass:$password" --new-pass "pass:$password" "$work/scrypt"; }
scrypt_all_jobs() { rm -f "$work"/scrypt/*.age; seconds "$tool" migrate -q -r --suffix .enc --pass "pass:$password" --new-pass "pass:$password" "$work/scrypt"; }
migrate_one() { rm -f "$work/one.enc.age"; seconds "$tool" migrate -q -j 1 --pass "pass:$password" --new-pass "pass:$password" "$work/one.enc"; }
age_passphrase() {
  rm -f "$work/one.age"
  printf '%s\n%s\n' "$password" "$password" | script -qec \
    "/usr/bin/time -f '%e' -o '$work/measured' age -p -o '$work/one.age' '$work/one'" /dev/null >/dev/null
  cat "$work/measured"
}

median() { sort -n "$1" | awk '{v[NR]=$1} END {printf "%s (%s to %s)", v[int((NR+1)/2)], v[1], v[NR]}'; }
middle() { sort -n "$1" | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
pair() { # name first second
  for ((run = 0; run < runs; run++)); do
    if ((run % 2 == 0)); then "$2" >>"$work/$2.runs"; "$3" >>"$work/$3.runs"
    else "$3" >>"$work/$3.runs"; "$2" >>"$work/$2.runs"; fi
  done
  printf '%s: %s %s s, %s %s s; ratio of medians %s\n' "$1" "$2" "$(median "$work/$2.runs")" "$3" \
    "$(median "$work/$3.runs")" "$(awk -v a="$(middle "$work/$2.runs")" -v b="$(middle "$work/$3.runs")" 'BEGIN {printf "%.2f", b / a}')"
}

printf '%s processors, %s pairs each (median, range)\n' "$(nproc)" "$runs"
pair "$files files of 4 KiB, X25519" migrate_recipient age_loop
pair "$scryptFiles files, passphrase at work factor 18" scrypt_all_jobs scrypt_one_job
pair "one file, passphrase at work factor 18" age_passphrase migrate_one
