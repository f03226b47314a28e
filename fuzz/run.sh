#!/usr/bin/env bash
# Builds the fuzz targets and runs each for SECONDS seconds (default 15) from
# its committed seed corpus. New interesting inputs stay in a scratch corpus;
# an input that crashed a target is copied into fuzz/corpus/<target>/ as a
# regression case, and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-15}"
targets=(decrypt_text decrypt_file text_round_trip file_round_trip conversions)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

failed=()
for target in "${targets[@]}"; do
  mkdir -p "$scratch/$target/corpus" "$scratch/$target/artifacts"
  cp fuzz/corpus/"$target"/* "$scratch/$target/corpus/"
  echo "=== ${target}_fuzzer for ${seconds} s"
  if ! build-fuzz/fuzz/"${target}"_fuzzer -max_total_time="$seconds" -max_len=4096 -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$scratch/$target/artifacts/" \
      "$scratch/$target/corpus" 2>"$scratch/$target/log"; then
    tail -n 60 "$scratch/$target/log"
    failed+=("$target")
  else
    grep -E '^(stat::number_of_executed_units|stat::new_units_added)' "$scratch/$target/log" || true
  fi
  for artifact in "$scratch/$target/artifacts"/*; do
    [ -e "$artifact" ] || continue
    cp "$artifact" fuzz/corpus/"$target"/
    # A CI machine does not outlive its run: the input stays in the log too.
    echo "kept $(basename "$artifact") in fuzz/corpus/$target/, base64: $(base64 -w0 "$artifact")"
  done
done

if [ "${#failed[@]}" -ne 0 ]; then
  echo "fuzz targets failed: ${failed[*]}"
  exit 1
fi
echo "all ${#targets[@]} fuzz targets ran ${seconds} s without a failure"
