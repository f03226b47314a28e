#!/usr/bin/env bash
# Installs the library the two ways its users get it, into a prefix and as the
# Debian package, and builds and runs the example hosts against each install,
# never against the build tree, so that a missing install rule shows.
set -euo pipefail
cd "$(dirname "$0")/../.."

export DEBIAN_FRONTEND=noninteractive
apt_get() { timeout 600 apt-get -q -y -o DPkg::Lock::Timeout=300 "$@"; }
apt_get update
# file: CPack's Debian generator needs it to find the binaries to scan.
apt_get install --no-install-recommends dpkg-dev pkg-config python3 file cmake g++ make

package=corvanel-encrypt
if dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null | grep -qx installed; then
  echo "$package is already installed; remove it first" >&2
  exit 1
fi

work=$(mktemp -d)
chmod 755 "$work"  # apt reads the .deb as its own unprivileged user
installed_here=no
cleanup() {
  if [ "$installed_here" = yes ]; then apt_get purge "$package" >/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAILED: $*" >&2; exit 1; }

build=build-packaging
rm -rf "$build"
CXXFLAGS="-Werror" cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCORVANEL_BUILD_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr
timeout 600 cmake --build "$build" -j4

# Builds every host in a fresh copy of examples/ and runs it on its own copy of
# the same sample; equal inputs and password give equal ciphertext.
run_examples() {
  local dir="$work/examples-$1"
  cp -r examples "$dir"
  head -c 100003 /dev/urandom > "$dir/sample"
  for host in c cpp python; do cp "$dir/sample" "$dir/sample-$host"; done

  make -s -C "$dir/c-host" CFLAGS="-std=c99 -O2 -Wall -Wextra -Wpedantic -Werror"
  "$dir/c-host/host" "$dir/sample-c" "open sesame"

  CXXFLAGS="-Wall -Wextra -Wpedantic -Werror" \
    cmake -S "$dir/cpp-host" -B "$dir/cpp-host/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  grep "^CorvanelEncrypt_DIR:" "$dir/cpp-host/build/CMakeCache.txt"
  cmake --build "$dir/cpp-host/build" >/dev/null
  "$dir/cpp-host/build/host" "$dir/sample-cpp" "open sesame"

  python3 "$dir/python-host/host.py" "$dir/sample-python" "open sesame"

  [ "$(stat -c %s "$dir/sample-c.enc")" = $((8 * (100003 / 8 + 1))) ] \
    || fail "stream format size of $(stat -c %s "$dir/sample-c.enc") bytes"
  for host in c cpp python; do
    cmp "$dir/sample" "$dir/sample-$host.dec" || fail "$host host did not get the file back"
    cmp "$dir/sample-c.enc" "$dir/sample-$host.enc" || fail "$host host encrypted differently"
  done
}

echo "--- install into a prefix"
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix"
library=$(find "$prefix" -name libcorvanelencrypt.so.1)
libdir=$(dirname "$library")
readelf -d "$library" | grep -q 'Library soname: \[libcorvanelencrypt.so.1\]' || fail "SONAME"
[ "$(readlink "$libdir/libcorvanelencrypt.so")" = libcorvanelencrypt.so.1 ] || fail "link .so"
[ -f "$libdir/$(readlink "$library")" ] || fail "link .so.1"
(
  export CMAKE_PREFIX_PATH="$prefix" PKG_CONFIG_PATH="$libdir/pkgconfig" LD_LIBRARY_PATH="$libdir"
  run_examples prefix
  if [ -x "$prefix/bin/corvanel" ]; then "$prefix/bin/corvanel" --version; fi
)
rm -rf "$prefix"

echo "--- Debian package"
(cd "$build" && timeout 600 cpack -G DEB -B "$work/package")
deb=$(find "$work/package" -maxdepth 1 -name "${package}_*.deb")
[ -n "$deb" ] || fail "cpack made no $package .deb"
dpkg-deb --field "$deb" Package Version Maintainer Depends
dpkg-deb --field "$deb" Depends | grep -q libc6 || fail "no shared library dependencies"

# Paths of the package that exist before it is installed stay after removal.
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\.||; s|/$||' | grep . |
  while read -r path; do if [ -e "$path" ]; then echo "$path"; fi; done > "$work/there-before"

apt_get install "$deb"
installed_here=yes
dpkg -L "$package" > "$work/package-files"
libdir=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)
for file in /usr/include/corvanel_encrypt.h "$libdir/libcorvanelencrypt.so.1" \
    "$libdir/pkgconfig/corvanelencrypt.pc" "$libdir/cmake/CorvanelEncrypt/CorvanelEncryptConfig.cmake"; do
  grep -qx "$file" "$work/package-files" || fail "$file not in the package"
done
run_examples system
if grep -qx /usr/bin/corvanel "$work/package-files"; then
  corvanel --version
  grep -q '^/usr/share/man/man1/corvanel\.1' "$work/package-files" || fail "corvanel without its man page"
fi

apt_get remove "$package"
left=$({ grep -vxF -f "$work/there-before" "$work/package-files" || true; } |
  while read -r path; do if [ -e "$path" ]; then echo "$path"; fi; done)
[ -z "$left" ] || fail "left after removal: $left"
# Its maintainer scripts keep it known to dpkg until purged.
apt_get purge "$package" >/dev/null
installed_here=no
echo "packaging: installed, used and removed cleanly"
