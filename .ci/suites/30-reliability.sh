#!/usr/bin/env bash
# Reliability: the whole suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, every fuzz target for a bounded time, and the
# suite once under valgrind's memcheck. Any error fails the suite.
set -euo pipefail
cd "$(dirname "$0")/../.."

export DEBIAN_FRONTEND=noninteractive
if [ "$(id -u)" = 0 ]; then
  apt-get update -q
  apt-get install -y -q -o DPkg::Lock::Timeout=600 --no-install-recommends \
    cmake g++ make googletest libgtest-dev clang-14 libclang-rt-14-dev valgrind python3 libssl-dev age
fi

echo "--- suite under ASan and UBSan"
cmake --workflow --preset sanitize

echo "--- fuzz targets, 15 s each"
rm -rf build-fuzz
CFLAGS="-Werror" CXXFLAGS="-Werror" fuzz/run.sh 15

echo "--- suite under valgrind memcheck"
CFLAGS="-Werror" CXXFLAGS="-Werror" cmake --preset default >/dev/null
cmake --build --preset default -j4
# Only the programs built here: under a test run through sh or cmake,
# valgrind would check the interpreter instead. Nor the tests whose fixture
# is the process itself (its descriptor limit, its forks, a mount namespace):
# valgrind holds descriptors of its own and checks each forked child as a
# program of its own, so they test valgrind there, not the library.
own_programs=$(ctest --test-dir build --show-only=json-v1 | python3 -c '
import json, os, re, sys
build = os.path.realpath("build") + os.sep
fixtures = re.compile(r"Fork\.|DestinationFile\.(TemporaryThatCannotBeMadeForNow|FileSystemOutOfInodes)")
tests = json.load(sys.stdin)["tests"]
print(",".join(str(number) for number, test in enumerate(tests, 1)
               if "command" in test and os.path.realpath(test["command"][0]).startswith(build)
               and not fixtures.match(test["name"])))')
# valgrind's own exit code fails the test that showed an error.
ctest --test-dir build -T memcheck -I "0,0,0,${own_programs}" -j8 --output-on-failure \
  --overwrite MemoryCheckCommand="$(command -v valgrind)" \
  --overwrite "MemoryCheckCommandOptions=--error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite,indirect --track-origins=yes"
