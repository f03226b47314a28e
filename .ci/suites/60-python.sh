#!/usr/bin/env bash
# The Python package: builds the source package and the wheel with Debian's
# tools, installs the source package into a fresh virtual environment and
# runs the tests there, from outside the source tree so that only the
# installed package can be imported, beside the C library of the default
# build for the interop tests.
set -euo pipefail
cd "$(dirname "$0")/../.."
repository="$PWD"

export DEBIAN_FRONTEND=noninteractive
if [ "$(id -u)" = 0 ]; then
  apt-get update -q
  apt-get install -y -q -o DPkg::Lock::Timeout=600 --no-install-recommends \
    cmake g++ make googletest libgtest-dev libssl-dev python3-dev python3-pybind11 pybind11-dev python3-build \
    python3-venv python3-pytest python3-setuptools python3-wheel python3-pycryptodome mypy
fi

if [ ! -e build/libcorvanelencrypt.so.1 ]; then
  cmake --preset default
  cmake --build --preset default -j6 --target corvanelencrypt
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
rm -rf python/build python/src/*.egg-info
# The source package and the wheel built from it, as a Python developer
# builds them; then the source package alone installed offline into a fresh
# virtual environment, which proves that it carries everything it needs.
CFLAGS="-Werror" /usr/bin/python3 -m build --no-isolation --outdir "$work/dist" python
# System site packages give the venv Debian's build tools, pytest and
# pycryptodome; the tests check that corvanel_encrypt itself comes from the
# source package.
/usr/bin/python3 -m venv --system-site-packages "$work/venv"
CFLAGS="-Werror" "$work/venv/bin/python" -m pip install --no-index --no-build-isolation "$work"/dist/corvanel_encrypt-*.tar.gz
cd "$work"
CORVANEL_LIBRARY="$repository/build/libcorvanelencrypt.so.1" timeout 600 \
  "$work/venv/bin/python" -m pytest -p no:cacheprovider "$repository/python/tests"
# The installed package's typing, and what its stubs accept and refuse.
"$work/venv/bin/python" -m mypy --strict --cache-dir "$work/mypy" -p corvanel_encrypt
"$work/venv/bin/python" -m mypy --strict --cache-dir "$work/mypy" "$repository/python/tests/typing_of_arguments.py"
