#!/usr/bin/env bash
# Style: every C and C++ file of the repository as clang-format, with the
# committed .clang-format, would leave it.
set -euo pipefail
cd "$(dirname "$0")/../.."

export DEBIAN_FRONTEND=noninteractive
if [ "$(id -u)" = 0 ]; then
  apt-get update -q
  apt-get install -y -q -o DPkg::Lock::Timeout=600 --no-install-recommends clang-format git
fi

git ls-files -z '*.c' '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

# The packages the tests need are the Debian build's too, so that its test
# run has them (g++ and make come with build-essential).
build_depends=$(sed -n '/^Build-Depends:/,/^[A-Z]/p' debian/control)
for package in $(scripts/install-dependencies.sh --list); do
  case "$package" in g++|make) continue ;; esac
  grep -qE "(^|[ ,])$package( |,|\$)" <<<"$build_depends" \
    || { echo "debian/control: Build-Depends lacks $package" >&2; exit 1; }
done
