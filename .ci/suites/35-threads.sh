#!/usr/bin/env bash
# Calls from many threads at once: the whole suite, with its threads test,
# under clang's ThreadSanitizer. Any report fails the suite.
set -euo pipefail
cd "$(dirname "$0")/../.."

export DEBIAN_FRONTEND=noninteractive
if [ "$(id -u)" = 0 ]; then
  apt-get update -q
  apt-get install -y -q -o DPkg::Lock::Timeout=600 --no-install-recommends \
    cmake make g++ googletest libgtest-dev clang-14 libclang-rt-14-dev libssl-dev age
fi

# The preset sets the compiler flags, so warnings become errors here.
rm -rf build-tsan
cmake --preset tsan -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
timeout 1800 cmake --build --preset tsan
timeout 1800 ctest --preset tsan
