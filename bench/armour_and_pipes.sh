#!/usr/bin/env bash
# The tool's armour and pipes beside the plain tools that do the same moves,
# from one run: `corvanel decrypt --armor` (base64, then hex) beside
# `base64 -d | corvanel decrypt - -`, and `cat | corvanel decrypt - - | cat`
# beside `cat | cat | cat`. The machine is shared and noisy: each comparison
# runs in alternated pairs (A then B, then B then A, ...) and gives the
# medians and the median of the pairs' ratios B / A with their range. Every
# output is a file in the scratch folder.
#
#   bench/armour_and_pipes.sh [build-dir]
#
# Environment: BENCH_DIR where the files go (default /tmp), BENCH_ARMOUR_MIB
# the armoured file's plaintext (64), BENCH_PIPE_MIB the piped one's (512),
# BENCH_PAIRS alternated pairs (5).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-bench}"
armour_mib="${BENCH_ARMOUR_MIB:-64}"
pipe_mib="${BENCH_PIPE_MIB:-512}"
pairs="${BENCH_PAIRS:-5}"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCORVANEL_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j4 --target corvanel >/dev/null
tool="$build/tool/corvanel"
pass=(--pass "pass:benchmark password")

work="$(mktemp -d "${BENCH_DIR:-/tmp}/corvanel-pipes.XXXXXX")"
trap 'rm -rf "$work"' EXIT
cd "$work"
head -c "$((armour_mib << 20))" /dev/urandom >plain
"$tool" encrypt "${pass[@]}" plain raw
"$tool" encrypt "${pass[@]}" --armor plain base64
"$tool" encrypt "${pass[@]}" --armor --hex plain hex
head -c "$((pipe_mib << 20))" /dev/urandom >large
"$tool" encrypt "${pass[@]}" large large.enc

seconds() {  # command line: the wall time of one run
  local start=$EPOCHREALTIME
  bash -c "$1"
  awk -v s="$start" -v e="$EPOCHREALTIME" 'BEGIN { printf "%.4f", e - s }'
}

# compare LABEL A B: the commands' lines, each run in a shell of its own.
compare() {
  local label="$1" a="$2" b="$3" ta tb results=""
  for i in $(seq "$pairs"); do
    if [ $((i % 2)) = 1 ]; then
      ta=$(seconds "$a"); tb=$(seconds "$b")
    else
      tb=$(seconds "$b"); ta=$(seconds "$a")
    fi
    results+="$ta $tb"$'\n'
  done
  printf %s "$results" | awk -v label="$label" '
    { a[NR] = $1; b[NR] = $2; r[NR] = $2 / $1 }
    function median(v, n,   i, j, t, w) {
      for (i = 1; i <= n; i++) w[i] = v[i]
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (w[j] < w[i]) { t = w[i]; w[i] = w[j]; w[j] = t }
      return n % 2 ? w[(n + 1) / 2] : (w[n / 2] + w[n / 2 + 1]) / 2
    }
    END {
      lo = hi = r[1]
      for (i = 2; i <= NR; i++) { if (r[i] < lo) lo = r[i]; if (r[i] > hi) hi = r[i] }
      printf "%-52s %8.3f s %8.3f s %6.2fx (%.2f to %.2f)\n", label, median(a, NR), median(b, NR), median(r, NR), lo, hi }'
}

decrypt="'$tool' decrypt --pass 'pass:benchmark password' --force"
printf "%-52s %10s %10s %s\n" "A vs B, $pairs alternated pairs" "A" "B" "B / A: median (range)"
compare "base64 -d | decrypt vs decrypt --armor, $armour_mib MiB" \
  "base64 -d <base64 | $decrypt - piped.out" "$decrypt --armor base64 armour.out"
compare "base64 -d | decrypt vs decrypt --armor --hex, $armour_mib MiB" \
  "base64 -d <base64 | $decrypt - piped.out" "$decrypt --armor --hex hex hex.out"
compare "cat | cat | cat vs cat | decrypt - - | cat, $pipe_mib MiB" \
  "cat large.enc | cat | cat >copied" "cat large.enc | $decrypt - - | cat >decrypted"
for out in piped.out armour.out hex.out; do
  cmp -s plain "$out" || { echo "$out is not the plaintext" >&2; exit 1; }
done
cmp -s large decrypted || { echo "the piped decryption is not the plaintext" >&2; exit 1; }
