#!/usr/bin/env bash
# The Windows DLLs and tools, 32-bit and 64-bit: cross-compiled with
# MinGW-w64, each DLL's test suite run under Wine over the platform's
# provider, every operation compared byte for byte across both and the Linux
# library, the tool's process tests run on both corvanel.exe, then the ZIP
# that holds them all made and its contents checked.
set -euo pipefail
cd "$(dirname "$0")/../.."

export DEBIAN_FRONTEND=noninteractive
apt_get() { timeout 900 apt-get -q -y -o DPkg::Lock::Timeout=300 "$@"; }
dpkg --add-architecture i386
apt_get update
apt_get install --no-install-recommends cmake make g++ googletest libgtest-dev libssl-dev \
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine wine32:i386 wine64 locales \
  libgcrypt-mingw-w64-dev age
# A Cyrillic locale, in which Wine gives programs the ANSI code page 1251.
localedef -i ru_RU -f UTF-8 ru_RU.UTF-8

# The Wine prefixes live in the build trees; the build makes each (wineboot)
# before any test program runs, so a stale one from an earlier run must go too.
rm -rf build-windows build-windows64 build-windows-comparison build-windows-zip
for preset in windows windows64; do
  CXXFLAGS="-Werror" CFLAGS="-Werror" timeout 1200 cmake --workflow --preset "$preset"
done

CXXFLAGS="-Werror" cmake -S . -B build-windows-comparison -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCORVANEL_WINDOWS_BUILDS="$PWD/build-windows;$PWD/build-windows64"
timeout 600 cmake --build build-windows-comparison -j4 --target run_operations corvanel corvanel_tool_tests
timeout 900 ctest --test-dir build-windows-comparison -R '^ciphertexts_match_windows_dlls$' \
  --output-on-failure --no-tests=error
# The tool's process tests, and its pipes and forms against the Linux tool's,
# on corvanel.exe of both widths under Wine.
timeout 2400 ctest --test-dir build-windows-comparison -R '^tool\.build-windows(64)?\.' -j4 \
  --output-on-failure --no-tests=error

cmake -S packaging/windows-zip -B build-windows-zip \
  -DCORVANEL_X86_BUILD="$PWD/build-windows" -DCORVANEL_X64_BUILD="$PWD/build-windows64"
timeout 300 cmake --build build-windows-zip --target package
# Verbose, so that the log lists the ZIP's contents.
timeout 300 ctest --test-dir build-windows-zip --no-tests=error -V
