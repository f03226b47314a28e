#!/bin/sh
# Installs, from Debian's packages, what building the library and the tool
# and passing the README's test command need on a fresh Debian 12 (each
# suite in .ci/suites installs what it needs beyond that). This is the one
# list: .ci/run calls it, and the style suite checks that debian/control's
# Build-Depends names it too (--list prints it).
set -eu

# Build the library, the tool and the age code.
build="cmake g++ make libssl-dev"
# The tests: GoogleTest, Debian's age as the test oracle, python3's
# cryptography for the generator of the X25519 cases, the access-list and
# attribute tools and zsh for the completion (setpriv, for another user's
# files, comes with every system).
test="libgtest-dev age python3-cryptography acl attr zsh"

packages="$build $test"
case "${1-}" in
  --list) echo "$packages"; exit 0 ;;
  "") ;;
  *) echo "usage: $0 [--list]" >&2; exit 2 ;;
esac

if [ "$(id -u)" = 0 ]; then
  as_root=
elif command -v sudo >/dev/null; then
  as_root=sudo
else
  echo "$0: run as root, or install sudo" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
$as_root apt-get update -q
# shellcheck disable=SC2086 # the lists are words
$as_root apt-get install -y -q -o DPkg::Lock::Timeout=600 --no-install-recommends $packages
