#!/usr/bin/env bash
# One command for the README's figures: runs bench/compare.sh (with its
# environment, see there), keeps its output in bench/results/compare.txt and
# draws bench/results/ratios.svg from it with Debian's python3-matplotlib.
#
#   bench/plot.sh [build-dir]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
mkdir -p "$root/bench/results"
"$root/bench/compare.sh" "$@" | tee "$root/bench/results/compare.txt"
/usr/bin/python3 "$root/bench/plot_ratios.py" "$root/bench/results/compare.txt" "$root/bench/results/ratios.svg"
echo "wrote bench/results/ratios.svg"
