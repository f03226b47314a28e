#!/usr/bin/env bash
# Kills a replacement of an existing destination at random moments and
# counts what each kill leaves beside it: the old file must be there, whole
# or replaced, and no other name.
#
#   bench/kill_during_replacement.sh library|tool KILL|INT [kills] [build-dir]
#
# library: one cEncryptFile per process (bench's call_export); tool:
# `corvanel encrypt --force`. Each kill lands at a moment drawn evenly from
# 85 % to 105 % of the quickest replacement's time, around the commit. Environment: KILL_DIR where the files go (default /tmp),
# KILL_MIB the size of the file (200).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
host="$1"
signal="$2"
kills="${3:-100}"
build="${4:-$root/build-bench}"
mib="${KILL_MIB:-200}"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCORVANEL_BUILD_BENCHMARKS=ON \
  -DCORVANEL_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j8 --target corvanel_call_export corvanel >/dev/null

dir="$(mktemp -d "${KILL_DIR:-/tmp}/corvanel-kill.XXXXXX")"
trap 'rm -rf "$dir"' EXIT
head -c "$((mib * 1024 * 1024))" /dev/urandom >"$dir/plain"

replace() {
  case "$host" in
    library) exec "$build/bench/corvanel_call_export" cEncryptFile "$dir/plain" "$dir/out/destination" kill ;;
    tool) exec "$build/tool/corvanel" encrypt --force --pass pass:kill "$dir/plain" "$dir/out/destination" ;;
  esac
}

mkdir "$dir/out"
# The quickest of three replacements: the commit ends it.
microseconds=0
for ((run = 0; run < 3; run++)); do
  echo old >"$dir/out/destination"
  start=$(date +%s%N)
  (replace)
  took=$((($(date +%s%N) - start) / 1000))
  ((microseconds == 0 || took < microseconds)) && microseconds=$took
done
echo "one replacement: $((microseconds / 1000)) ms"

left=0
lost=0
ended=0
for ((kill = 0; kill < kills; kill++)); do
  echo old >"$dir/out/destination"
  delay=$((microseconds * 85 / 100 + ((RANDOM << 15) | RANDOM) % (microseconds * 20 / 100 + 1)))
  (replace) &
  call=$!
  sleep "$((delay / 1000000)).$(printf %06d $((delay % 1000000)))"
  kill -s "$signal" "$call" 2>/dev/null || ended=$((ended + 1))
  wait "$call" 2>/dev/null || true
  names=$(ls -A "$dir/out")
  [[ $names == destination ]] || left=$((left + 1))
  [[ -e $dir/out/destination ]] || lost=$((lost + 1))
  find "$dir/out" -mindepth 1 -not -name destination -delete
done
echo "$host, SIG$signal, $kills kills ($ended after the call had ended): $left left a name beside the destination, $lost left no destination"
