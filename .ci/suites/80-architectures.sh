#!/usr/bin/env bash
# The library, the tool and their tests on Debian's other architectures:
# each cross-compiled with Debian's cross compiler and its suite run under
# qemu-user, all at once; then each one's seeded record of the exports and
# the tool's known answer compared byte for byte with the x86-64 build's.
set -euo pipefail
cd "$(dirname "$0")/../.."

# preset, Debian architecture, qemu-user program
architectures=(
  "arm64 arm64 qemu-aarch64"
  "armhf armhf qemu-arm"
  "s390x s390x qemu-s390x"
  "ppc64el ppc64el qemu-ppc64le"
  "i386 i386 qemu-i386"
)

export DEBIAN_FRONTEND=noninteractive
apt_get() { timeout 900 apt-get -q -y -o DPkg::Lock::Timeout=300 "$@"; }
for entry in "${architectures[@]}"; do
  read -r _ architecture _ <<<"$entry"
  dpkg --add-architecture "$architecture"
done
apt_get update
apt_get install --no-install-recommends cmake make g++ googletest libgtest-dev libssl-dev qemu-user \
  g++-aarch64-linux-gnu g++-arm-linux-gnueabihf g++-s390x-linux-gnu g++-powerpc64le-linux-gnu g++-i686-linux-gnu

# The age format needs the target's OpenSSL, which multiarch installs only at
# the build machine's own version of it: a target whose mirror lags behind
# (s390x has no security updates there) is built without age.
host_openssl=$(dpkg-query -W -f='${Version}' "libssl-dev:$(dpkg --print-architecture)")
openssl_packages=()
for entry in "${architectures[@]}"; do
  read -r _ architecture _ <<<"$entry"
  candidate=$(apt-cache policy "libssl-dev:$architecture" | awk '/Candidate:/ { print $2 }')
  if [ "$candidate" = "$host_openssl" ]; then
    openssl_packages+=("libssl-dev:$architecture")
  else
    echo "libssl-dev:$architecture is at ${candidate:-none}, the build machine's at $host_openssl:" \
      "the $architecture build goes without age"
  fi
done
[ ${#openssl_packages[@]} -eq 0 ] || apt_get install --no-install-recommends "${openssl_packages[@]}"

# The x86-64 build the others are compared with: the README's, when .ci/run
# has made it.
if [ ! -x build/tests/interop/record_calls ] || [ ! -x build/tool/corvanel ]; then
  cmake --preset default
  cmake --build --preset default --target record_calls corvanel
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every architecture at once, each with its own log, shown whole if it fails.
pids=()
for entry in "${architectures[@]}"; do
  read -r preset _ _ <<<"$entry"
  rm -rf "build-$preset"
  CFLAGS="-Werror" CXXFLAGS="-Werror" timeout 2400 cmake --workflow --preset "$preset" >"$work/$preset.log" 2>&1 &
  pids+=($!)
done
failed=()
for index in "${!architectures[@]}"; do
  read -r preset _ _ <<<"${architectures[$index]}"
  if wait "${pids[$index]}"; then
    grep -E '^[0-9]+% tests passed|^Total Test time' "$work/$preset.log" | sed "s/^/$preset: /"
  else
    echo "=== $preset failed:"
    cat "$work/$preset.log"
    failed+=("$preset")
  fi
done
[ ${#failed[@]} -eq 0 ] || { echo "FAILED: ${failed[*]}" >&2; exit 1; }

build/tests/interop/record_calls 35 3000 >"$work/x86-64.calls" 2>"$work/x86-64.messages"
for entry in "${architectures[@]}"; do
  read -r preset _ qemu <<<"$entry"
  "$qemu" "build-$preset/tests/interop/record_calls" 35 3000 >"$work/$preset.calls" 2>"$work/$preset.messages"
  cmp "$work/x86-64.calls" "$work/$preset.calls"
  cmp "$work/x86-64.messages" "$work/$preset.messages"
  answer=$("build-$preset/tool/emulated/corvanel" encrypt-text --hex --pass pass:secret 'Hello, world!!')
  [ "$answer" = 55014c2bbc53eca04e64fa1c2afa944f ] || { echo "FAILED: $preset's tool gives $answer" >&2; exit 1; }
  echo "$preset: the record of the exports and the tool's known answer are x86-64's"
done
