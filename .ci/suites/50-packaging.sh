#!/usr/bin/env bash
# Builds the Debian packages from a clean copy of the tree as a distribution
# would, checks them with lintian, installs them all, builds and runs the
# example hosts (C, C++, Python, C# under mono) and the tool against the
# installed files only, then purges the packages and checks that nothing of
# them is left.
set -euo pipefail
cd "$(dirname "$0")/../.."

export DEBIAN_FRONTEND=noninteractive
apt_get() { timeout 600 apt-get -q -y -o DPkg::Lock::Timeout=600 "$@"; }
apt_get update
apt_get install --no-install-recommends build-essential debhelper devscripts dpkg-dev lintian \
  git cmake g++ make pkgconf python3 mono-mcs mono-runtime

fail() { echo "FAILED: $*" >&2; exit 1; }

work=$(mktemp -d)
chmod 755 "$work"  # apt reads the .debs as its own unprivileged user
packages=()        # installed by this suite: purged whatever happens
cleanup() {
  if [ ${#packages[@]} -gt 0 ]; then apt_get purge "${packages[@]}" >/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

echo "--- build the packages from a clean copy"
# dpkg-buildpackage writes into the parent of the tree it builds: copying the
# tree (the files git knows, without build directories) keeps the clone clean.
mkdir "$work/source"
git ls-files -z --cached --others --exclude-standard | tar -c --null -T - -f - | tar -x -C "$work/source"
apt_get build-dep "$work/source"
# Debian's own tools only, as a build daemon has them: an interpreter earlier
# on PATH (a pyenv, a venv) would build the Python module for another Python.
(cd "$work/source" && PATH=/usr/sbin:/usr/bin:/sbin:/bin DEB_BUILD_OPTIONS=parallel=4 \
  timeout 1800 dpkg-buildpackage -us -uc -b)
version=$(dpkg-parsechangelog -l "$work/source/debian/changelog" -S Version)
changes="$work/corvanel-encrypt_${version}_$(dpkg-architecture -qDEB_HOST_ARCH).changes"
[ -f "$changes" ] || fail "no $changes"
debs=("$work"/*_"${version}"_*.deb)

echo "--- lintian"
lintian --pedantic --display-info --fail-on error,warning "$changes"
# The tool is built on the library's core, not on the shared library, so it
# stands without it.
if dpkg-deb --field "$work/corvanel_${version}_"*.deb Depends | grep -q "libcorvanelencrypt1"; then
  fail "corvanel depends on libcorvanelencrypt1, which it does not link"
fi

echo "--- install every package"
names=()
for deb in "${debs[@]}"; do names+=("$(dpkg-deb --field "$deb" Package)"); done
for name in "${names[@]}"; do
  if dpkg-query -W -f='${db:Status-Status}' "$name" 2>/dev/null | grep -qx installed; then
    fail "$name is already installed; remove it first"
  fi
done
# Paths of the packages that exist before they are installed stay after purge.
for deb in "${debs[@]}"; do dpkg-deb --fsys-tarfile "$deb" | tar -t; done | sed 's|^\.||; s|/$||' | grep . |
  sort -u | while read -r path; do if [ -e "$path" ]; then echo "$path"; fi; done > "$work/there-before"
packages=("${names[@]}")
apt_get install "${debs[@]}"
dpkg -L "${names[@]}" | grep -vx "/\." | sort -u > "$work/package-files"
ldconfig -p | grep -q 'libcorvanelencrypt\.so\.1 ' || fail "ldconfig does not know the library"

echo "--- the example hosts, the Python module and the tool against the installed files"
libdir=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)
# Each host runs in a fresh copy of examples/ on its own copy of the same
# sample; equal inputs and password give equal ciphertext.
examples="$work/examples"
cp -r examples "$examples"
head -c 100003 /dev/urandom > "$examples/sample"
for host in c cpp python; do cp "$examples/sample" "$examples/sample-$host"; done

make -s -C "$examples/c-host" CFLAGS="-std=c99 -O2 -Wall -Wextra -Wpedantic -Werror"
"$examples/c-host/host" "$examples/sample-c" "open sesame"

CXXFLAGS="-Wall -Wextra -Wpedantic -Werror" \
  cmake -S "$examples/cpp-host" -B "$examples/cpp-host/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
package_dir="$libdir/cmake/CorvanelEncrypt"
grep -qx "CorvanelEncrypt_DIR:PATH=$package_dir" "$examples/cpp-host/build/CMakeCache.txt" ||
  fail "find_package did not find $package_dir"
cmake --build "$examples/cpp-host/build" >/dev/null
"$examples/cpp-host/build/host" "$examples/sample-cpp" "open sesame"

/usr/bin/python3 "$examples/python-host/host.py" "$examples/sample-python" "open sesame"

# The C# host finds the installed library through its mono configuration and
# checks its own results against the known answer.
mcs -warnaserror+ -out:"$examples/csharp-host/CorvanelHost.exe" "$examples/csharp-host/Host.cs"
mono "$examples/csharp-host/CorvanelHost.exe" | tee "$work/csharp-host.out"
grep -qx "all agree" "$work/csharp-host.out" || fail "the C# host disagrees"

[ "$(stat -c %s "$examples/sample-c.enc")" = $((8 * (100003 / 8 + 1))) ] ||
  fail "stream format size of $(stat -c %s "$examples/sample-c.enc") bytes"
for host in c cpp python; do
  cmp "$examples/sample" "$examples/sample-$host.dec" || fail "$host host did not get the file back"
  cmp "$examples/sample-c.enc" "$examples/sample-$host.enc" || fail "$host host encrypted differently"
done

# The Python module's own tests, against the installed module and the
# installed C library; the one that wants a virtual environment's wheel does
# not apply to a system package.
module=$(cd "$work" && /usr/bin/python3 -c 'import corvanel_encrypt; print(corvanel_encrypt.__file__)')
[ "$module" = /usr/lib/python3/dist-packages/corvanel_encrypt/__init__.py ] || fail "imported $module"
(cd "$work" && CORVANEL_LIBRARY="$libdir/libcorvanelencrypt.so.1" timeout 600 /usr/bin/python3 -m pytest \
  -p no:cacheprovider "$work/source/python/tests" --ignore="$work/source/python/tests/test_installed_package.py")

[ "$(corvanel --version)" = "corvanel $version" ] || fail "corvanel --version says $(corvanel --version)"
sh "$work/source/tool/demo.sh" /usr/bin/corvanel
gzip -t /usr/share/man/man1/corvanel.1.gz || fail "no gzipped man page"

echo "--- purge"
apt_get purge "${names[@]}"
packages=()
for name in "${names[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$name" 2>/dev/null || true)
  [ -z "$status" ] || [ "$status" = not-installed ] || fail "dpkg still has $name as $status"
done
left=$({ grep -vxF -f "$work/there-before" "$work/package-files" || true; } |
  while read -r path; do if [ -e "$path" ]; then echo "$path"; fi; done)
[ -z "$left" ] || fail "left after purge: $left"
if ldconfig -p | grep -q 'libcorvanelencrypt\.so'; then fail "ldconfig still lists the library"; fi
echo "packaging: built, checked, installed, used and purged cleanly"
