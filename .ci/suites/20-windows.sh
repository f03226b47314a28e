#!/usr/bin/env bash
# The 32-bit Windows DLL: cross-compiled with MinGW-w64, its test suite run
# under Wine over the platform's provider, then every operation compared byte
# for byte with the Linux library.
set -euo pipefail
cd "$(dirname "$0")/../.."

export DEBIAN_FRONTEND=noninteractive
apt_get() { timeout 900 apt-get -q -y -o DPkg::Lock::Timeout=300 "$@"; }
dpkg --add-architecture i386
apt_get update
apt_get install --no-install-recommends cmake make g++ googletest libgtest-dev \
  g++-mingw-w64-i686 wine wine32:i386

# The Wine prefix lives in the build tree; the build makes it (wineboot) before
# any test program runs, so a stale one from an earlier run must go too.
rm -rf build-windows build-windows-comparison
CXXFLAGS="-Werror" CFLAGS="-Werror" timeout 1200 cmake --workflow --preset windows

CXXFLAGS="-Werror" cmake -S . -B build-windows-comparison -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCORVANEL_WINDOWS_BUILD="$PWD/build-windows"
timeout 600 cmake --build build-windows-comparison -j4 --target run_operations
timeout 600 ctest --test-dir build-windows-comparison -R '^ciphertexts_match_windows_dll$' \
  --output-on-failure --no-tests=error
