#!/usr/bin/env bash
# Whole-process figures beside OpenSSL's and beside a plain copy, all from
# one run, then the in-process benchmarks with their own side-by-side table.
# The machine is shared and noisy: each comparison runs its two commands in
# alternated pairs (A then B, then B then A, ...) and gives the median of the
# pairs' ratios with their range, not the best run.
#
#   bench/compare.sh [build-dir]
#
# Environment: BENCH_DIR where the files go (default /tmp), BENCH_MIB sizes of
# the timed files, space-separated (256; encryption is timed on the first
# only), BENCH_RSS_MIB size of the file for peak memory (1024, 0 to skip),
# BENCH_PAIRS alternated pairs of each comparison (5), BENCH_MIN_TIME seconds
# per in-process benchmark run (0.2) and BENCH_REPETITIONS runs of each, the
# median kept (5), BENCH_CPU cores to pin every process to (none; a taskset
# list such as 2 or 2-5; file decryption uses as many as it is given),
# BENCH_TOOL the corvanel timed beside the library (the build's; another
# build's gives a before and after), BENCH_ARMOUR_MIB the plaintext of the
# armoured file timed beside base64 (64), BENCH_PIPE_MIB that of the file
# piped beside cat (512).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-bench}"
dir_base="${BENCH_DIR:-/tmp}"
sizes="${BENCH_MIB:-256}"
rss_mib="${BENCH_RSS_MIB:-1024}"
armour_mib="${BENCH_ARMOUR_MIB:-64}"
pipe_mib="${BENCH_PIPE_MIB:-512}"
pairs="${BENCH_PAIRS:-5}"
min_time="${BENCH_MIN_TIME:-0.2}"
repetitions="${BENCH_REPETITIONS:-5}"
password="benchmark password"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCORVANEL_BUILD_BENCHMARKS=ON \
  -DCORVANEL_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j4 >/dev/null
call="$build/bench/corvanel_call_export"
tool="${BENCH_TOOL:-$build/tool/corvanel}"

pin=()
if [ -n "${BENCH_CPU:-}" ]; then pin=(taskset -c "$BENCH_CPU"); fi

work="$(mktemp -d "$dir_base/corvanel-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# The library's key: the first 5 MD5 bytes of the password, 11 zero bytes.
key="$(printf %s "$password" | openssl md5 -binary | head -c 5 | od -An -tx1 | tr -d ' \n')"
key="${key}0000000000000000000000"
openssl_rc2=(openssl enc -rc2-cbc -provider legacy -provider default -K "$key" -iv 0000000000000000)

seconds_of() {  # output command...: the wall time of one run, its output removed first
  local output="$1" start end     # (keep:PATH: the output left there, to be replaced)
  shift
  if [[ $output == keep:* ]]; then
    output="${output#keep:}"
    [ -e "$output" ] || : >"$output"
  else
    rm -f "$output"
  fi
  start=$EPOCHREALTIME
  "${pin[@]}" "$@"
  end=$EPOCHREALTIME
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f", e - s }'
}

# compare LABEL TARGET BYTES -- A... -- B...: $pairs alternated pairs of runs
# of A and B (each "output command..."), one line: the median times and the
# median of the pairs' ratios B / A with their range.
compare() {
  local label="$1" target="$2" bytes="$3" a=() b=() ta tb results=""
  shift 4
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
  printf %s "$results" | awk -v label="$label" -v target="$target" -v bytes="$bytes" '
    { a[NR] = $1; b[NR] = $2; r[NR] = $2 / $1 }
    function median(v, n,   i, j, t, w) {
      for (i = 1; i <= n; i++) w[i] = v[i]
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (w[j] < w[i]) { t = w[i]; w[i] = w[j]; w[j] = t }
      return n % 2 ? w[(n + 1) / 2] : (w[n / 2] + w[n / 2 + 1]) / 2
    }
    END {
      lo = hi = r[1]
      for (i = 2; i <= NR; i++) { if (r[i] < lo) lo = r[i]; if (r[i] > hi) hi = r[i] }
      ma = median(a, NR); mb = median(b, NR)
      printf "%-40s %8.3f s %7.1f MB/s %8.3f s %7.1f MB/s %6.2fx (%.2f to %.2f)  target %s\n",
        label, ma, bytes / ma / 1e6, mb, bytes / mb / 1e6, median(r, NR), lo, hi, target }'
}

fs="$(findmnt -n -o FSTYPE -T "$work" 2>/dev/null || stat -f -c %T "$work")"
echo "Files in $work ($fs; the source is read from the page cache), $pairs alternated pairs each"
echo "$("${pin[@]}" nproc) processors for the processes, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //')"
printf "%-40s %26s %26s %s\n" "A vs B, whole process" "A (median)" "B (median)" "B / A: median (range)"
first=yes
for mib in $sizes; do
  bytes=$((mib << 20))
  head -c "$bytes" /dev/urandom >"$work/plain"
  "$call" cEncryptFile "$work/plain" "$work/ours.enc" "$password"
  "${openssl_rc2[@]}" -in "$work/plain" -out "$work/theirs.enc"
  cat "$work/plain" "$work/ours.enc" "$work/theirs.enc" >/dev/null
  if [ "$first" = yes ]; then
    compare "cEncryptFile vs openssl enc, $mib MiB" ">= 1.6x" "$bytes" \
      -- "$work/ours.enc2" "$call" cEncryptFile "$work/plain" "$work/ours.enc2" "$password" \
      -- "$work/theirs.enc2" "${openssl_rc2[@]}" -in "$work/plain" -out "$work/theirs.enc2"
    # The tool reads and writes through the library's own core: the same
    # work, whole process against whole process.
    compare "cEncryptFile vs corvanel encrypt, $mib MiB" "<= 1.0x" "$bytes" \
      -- "$work/ours.enc2" "$call" cEncryptFile "$work/plain" "$work/ours.enc2" "$password" \
      -- "$work/tool.enc" "$tool" encrypt --pass "pass:$password" "$work/plain" "$work/tool.enc"
    cmp -s "$work/ours.enc" "$work/tool.enc" || { echo "corvanel encrypt made another ciphertext" >&2; exit 1; }
    first=no
  fi
  compare "cDecryptFile vs openssl enc -d, $mib MiB" ">= 15x" "$bytes" \
    -- "$work/ours.dec" "$call" cDecryptFile "$work/ours.enc" "$work/ours.dec" "$password" \
    -- "$work/theirs.dec" "${openssl_rc2[@]}" -d -in "$work/theirs.enc" -out "$work/theirs.dec"
  compare "cDecryptFile vs corvanel decrypt, $mib MiB" "<= 1.1x" "$bytes" \
    -- "$work/ours.dec" "$call" cDecryptFile "$work/ours.enc" "$work/ours.dec" "$password" \
    -- "$work/tool.dec" "$tool" decrypt --pass "pass:$password" "$work/ours.enc" "$work/tool.dec"
  cmp -s "$work/plain" "$work/tool.dec" || { echo "corvanel decrypt did not give the file back" >&2; exit 1; }
  # An output that is there is written beside it and put in its place; here A
  # writes a new name each time, and the ratio is replacing's time over it.
  compare "cDecryptFile new name vs replacing, $mib MiB" "<= 1.1x" "$bytes" \
    -- "$work/ours.dec" "$call" cDecryptFile "$work/ours.enc" "$work/ours.dec" "$password" \
    -- "keep:$work/replaced.dec" "$call" cDecryptFile "$work/ours.enc" "$work/replaced.dec" "$password"
  cmp -s "$work/plain" "$work/replaced.dec" || { echo "cDecryptFile did not replace the file" >&2; exit 1; }
  # Reading and writing the file alone, in 64 KiB pieces: the floor under
  # every decryption. Here A is the copy, and the ratio our time over it.
  compare "dd bs=64K vs cDecryptFile, $mib MiB" "<= 1.3x" "$bytes" \
    -- "$work/copy.dec" dd if="$work/ours.enc" of="$work/copy.dec" bs=64K status=none \
    -- "$work/ours.dec" "$call" cDecryptFile "$work/ours.enc" "$work/ours.dec" "$password"
  cmp -s "$work/plain" "$work/ours.dec" || { echo "cDecryptFile did not give the file back" >&2; exit 1; }
  cmp -s "$work/plain" "$work/theirs.dec" || { echo "openssl enc -d did not give the file back" >&2; exit 1; }
  rm -f "$work"/plain "$work"/*.enc* "$work"/*.dec
done
echo "(openssl enc has no effective-bits option and runs RC2 with 128; its speed does not depend on them)"

# The tool's armour beside base64 taking it off, and its pipes beside cat's.
# Here A is the plain tools, and the ratio the tool's time over theirs.
decrypt="'$tool' decrypt --pass 'pass:$password' --force"
head -c "$((armour_mib << 20))" /dev/urandom >"$work/plain"
"$tool" encrypt --pass "pass:$password" --armor "$work/plain" "$work/base64"
"$tool" encrypt --pass "pass:$password" --armor --hex "$work/plain" "$work/hex"
compare "base64 -d | corvanel decrypt vs --armor, $armour_mib MiB" "<= 1.0x" "$((armour_mib << 20))" \
  -- "$work/piped.dec" bash -c "base64 -d <'$work/base64' | $decrypt - '$work/piped.dec'" \
  -- "$work/armour.dec" bash -c "$decrypt --armor '$work/base64' '$work/armour.dec'"
compare "base64 -d | corvanel decrypt vs --armor --hex, $armour_mib MiB" "<= 1.2x" "$((armour_mib << 20))" \
  -- "$work/piped.dec" bash -c "base64 -d <'$work/base64' | $decrypt - '$work/piped.dec'" \
  -- "$work/hex.dec" bash -c "$decrypt --armor --hex '$work/hex' '$work/hex.dec'"
for out in piped armour hex; do
  cmp -s "$work/plain" "$work/$out.dec" || { echo "$out.dec is not the plaintext" >&2; exit 1; }
done
head -c "$((pipe_mib << 20))" /dev/urandom >"$work/plain"
"$tool" encrypt --pass "pass:$password" "$work/plain" "$work/piped.enc"
compare "cat | cat | cat vs cat | corvanel decrypt - - | cat, $pipe_mib MiB" "<= 1.25x" "$((pipe_mib << 20))" \
  -- "$work/copy.dec" bash -c "cat '$work/piped.enc' | cat | cat >'$work/copy.dec'" \
  -- "$work/piped.dec" bash -c "cat '$work/piped.enc' | $decrypt - - | cat >'$work/piped.dec'"
cmp -s "$work/plain" "$work/piped.dec" || { echo "the piped decryption is not the plaintext" >&2; exit 1; }
rm -f "$work"/plain "$work"/base64 "$work"/hex "$work"/*.enc "$work"/*.dec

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
