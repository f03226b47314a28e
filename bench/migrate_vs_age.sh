#!/usr/bin/env bash
# A migration's time and peak memory beside age's on the same file, from one
# run: `corvanel migrate` of a stream-form file (decrypting it, sealing the
# age file, reading that back for the proof) beside `age -p` sealing the same
# plaintext, and `age -d` reading it, the other half of what migrate does.
# Both use scrypt's work factor 18. age reads its passphrase from a terminal
# only, so it runs under script(1), the passphrase typed ahead. The machine
# is shared and noisy: the commands run in rotated order, the medians and
# ranges of the runs are given.
#
#   bench/migrate_vs_age.sh [build-dir]
#
# Environment: BENCH_DIR where the files go (default /tmp), BENCH_MIB the
# plaintext's size (1024), BENCH_RUNS runs of each command (3).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-bench-age}"
mib="${BENCH_MIB:-1024}"
runs="${BENCH_RUNS:-3}"
password="benchmark passphrase"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCORVANEL_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j4 --target corvanel >/dev/null
tool="$build/tool/corvanel"

work="$(mktemp -d "${BENCH_DIR:-/tmp}/corvanel-age-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT
head -c "$((mib << 20))" /dev/urandom >"$work/plain"
"$tool" encrypt --pass "pass:$password" "$work/plain" "$work/old.enc"

# Each prints "seconds peak-KiB".
migrate() {
  rm -f "$work/old.enc.age"
  /usr/bin/time -f '%e %M' -o "$work/measured" \
    "$tool" migrate -q --pass "pass:$password" --new-pass "pass:$password" "$work/old.enc"
  cat "$work/measured"
}
age_encrypt() {
  rm -f "$work/plain.age"
  printf '%s\n%s\n' "$password" "$password" | script -qec \
    "/usr/bin/time -f '%e %M' -o '$work/measured' age -p -o '$work/plain.age' '$work/plain'" "$work/typescript" >/dev/null
  cat "$work/measured"
}
age_decrypt() {
  rm -f "$work/back"
  printf '%s\n' "$password" | script -qec \
    "/usr/bin/time -f '%e %M' -o '$work/measured' age -d -o '$work/back' '$work/plain.age'" "$work/typescript" >/dev/null
  cat "$work/measured"
}

commands=(migrate age_encrypt age_decrypt)
for ((run = 0; run < runs; run++)); do
  for ((i = 0; i < ${#commands[@]}; i++)); do
    command=${commands[(i + run) % ${#commands[@]}]}
    "$command" >>"$work/$command.runs"
  done
done

# The migrated file is what age reads back as the plaintext.
printf '%s\n' "$password" | script -qec "age -d -o '$work/back' '$work/old.enc.age'" "$work/typescript" >/dev/null
cmp -s "$work/back" "$work/plain" || { echo "age does not read the migrated file back" >&2; exit 1; }

summary() {
  local column=$1 file=$2
  cut -d' ' -f"$column" "$file" | sort -n | awk '{v[NR]=$1} END {printf "%s (%s to %s)", v[int((NR+1)/2)], v[1], v[NR]}'
}
printf '%s MiB, %s runs each: seconds, peak resident MiB (median, range)\n' "$mib" "$runs"
for command in "${commands[@]}"; do
  awk '{printf "%s %d\n", $1, $2 / 1024}' "$work/$command.runs" >"$work/$command.mib"
  printf '%-12s %s s, %s MiB\n' "$command" "$(summary 1 "$work/$command.mib")" "$(summary 2 "$work/$command.mib")"
done
