#!/usr/bin/env bash
# The tool against the library on the same files, whole process against
# whole process: `corvanel decrypt IN OUT` beside `cDecryptFile` (and the same
# for encryption), in alternated pairs (A then B, then B then A, ...) on this
# shared, noisy machine, with the median of the pairs' ratios B / A and their
# range. The tool reads and writes through the core's own sources and sinks,
# so the two should take the same time.
#
#   bench/tool_compare.sh [build-dir]
#
# Environment: BENCH_DIR where the files go (default /tmp), BENCH_MIB sizes
# (256 1024), BENCH_PAIRS alternated pairs (7), BENCH_TOOL the corvanel to
# time (default the build's; another build's shows a before and after).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-bench}"
sizes="${BENCH_MIB:-256 1024}"
pairs="${BENCH_PAIRS:-7}"
password="benchmark password"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCORVANEL_BUILD_BENCHMARKS=ON \
  -DCORVANEL_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j4 --target corvanel_call_export corvanel >/dev/null
call="$build/bench/corvanel_call_export"
tool="${BENCH_TOOL:-$build/tool/corvanel}"

work="$(mktemp -d "${BENCH_DIR:-/tmp}/corvanel-tool-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT

seconds_of() {  # output command...: the wall time of one run, its output removed first
  local output="$1" start end
  shift
  rm -f "$output"
  start=$EPOCHREALTIME
  "$@"
  end=$EPOCHREALTIME
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f", e - s }'
}

# compare LABEL -- A... -- B...: each side "output command...".
compare() {
  local label="$1" a=() b=() ta tb results=""
  shift 2
  while [ "$1" != -- ]; do a+=("$1"); shift; done
  shift
  b=("$@")
  for i in $(seq "$pairs"); do
    if [ $((i % 2)) = 1 ]; then
      ta=$(seconds_of "${a[@]}"); tb=$(seconds_of "${b[@]}")
    else
      tb=$(seconds_of "${b[@]}"); ta=$(seconds_of "${a[@]}")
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
      printf "%-34s %8.3f s (%.3f to %.3f) %8.3f s (%.3f to %.3f) %6.2fx (%.2f to %.2f)\n", label,
        median(a, NR), min(a), max(a), median(b, NR), min(b), max(b), median(r, NR), lo, hi }
    function min(v,   i, m) { m = v[1]; for (i = 2; i <= NR; i++) if (v[i] < m) m = v[i]; return m }
    function max(v,   i, m) { m = v[1]; for (i = 2; i <= NR; i++) if (v[i] > m) m = v[i]; return m }'
}

echo "Files in $work, the source read from the page cache; $pairs alternated pairs each; $(nproc) processors"
printf "%-34s %-30s %-30s %s\n" "A: the library, B: the tool" "A: median (range)" "B: median (range)" \
  "B / A: median (range)"
for mib in $sizes; do
  head -c "$((mib << 20))" /dev/urandom >"$work/plain"
  "$call" cEncryptFile "$work/plain" "$work/cipher" "$password"
  cat "$work/plain" "$work/cipher" >/dev/null
  compare "decrypt, $mib MiB" \
    -- "$work/library.dec" "$call" cDecryptFile "$work/cipher" "$work/library.dec" "$password" \
    -- "$work/tool.dec" "$tool" decrypt --pass "pass:$password" "$work/cipher" "$work/tool.dec"
  cmp -s "$work/plain" "$work/tool.dec" || { echo "the tool did not give the file back" >&2; exit 1; }
  compare "encrypt, $mib MiB" \
    -- "$work/library.enc" "$call" cEncryptFile "$work/plain" "$work/library.enc" "$password" \
    -- "$work/tool.enc" "$tool" encrypt --pass "pass:$password" "$work/plain" "$work/tool.enc"
  cmp -s "$work/cipher" "$work/tool.enc" || { echo "the tool's ciphertext differs" >&2; exit 1; }
  rm -f "$work"/plain "$work"/cipher "$work"/*.dec "$work"/*.enc
done
