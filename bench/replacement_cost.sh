#!/usr/bin/env bash
# Replacing an existing destination beside writing a new name, on ext4 (or
# whatever holds REPLACE_DISK_DIR, default /var/tmp) and on tmpfs
# (/dev/shm), in alternated pairs: targets 1.3x for 64 bytes, 1.15x for
# 64 MiB.
#
#   bench/replacement_cost.sh [build-dir]
#
# Environment: REPLACE_PAIRS_SMALL and REPLACE_PAIRS_LARGE, the pairs for
# each size (401 and 15).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-bench}"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCORVANEL_BUILD_BENCHMARKS=ON \
  -DCORVANEL_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j8 --target corvanel_replacement_cost >/dev/null

for base in "${REPLACE_DISK_DIR:-/var/tmp}" /dev/shm; do
  dir="$(mktemp -d "$base/corvanel-replace.XXXXXX")"
  echo "$(stat -f -c %T "$dir") ($base):"
  "$build/bench/corvanel_replacement_cost" "$dir" "${REPLACE_PAIRS_SMALL:-401}" "${REPLACE_PAIRS_LARGE:-15}" ||
    { rm -rf "$dir"; exit 1; }
  rm -rf "$dir"
done
