#!/usr/bin/env bash
# The README's two commands on a fresh Debian 12: a minimal system made by
# debootstrap, holding a clone of this repository and nothing else, runs
# them as root exactly as the README gives them. Its mounts live in a mount
# namespace of this suite's own, so none of them outlives the run.
set -euo pipefail
cd "$(dirname "$0")/../.."

export DEBIAN_FRONTEND=noninteractive
apt-get install -y -q -o DPkg::Lock::Timeout=600 --no-install-recommends debootstrap git

work=$(mktemp -d "$PWD/build-fresh-machine.XXXXXX")
trap 'rm -rf --one-file-system "$work"' EXIT
root="$work/root"
timeout 900 debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >"$work/debootstrap.log" \
  || { tail -20 "$work/debootstrap.log"; exit 1; }
cp /etc/resolv.conf "$root/etc/resolv.conf"
git clone -q "$PWD" "$root/corvanel"

# The commands as the README's first screen gives them.
demo=$(grep -m1 -x 'scripts/install-dependencies.sh && .* && tool/demo.sh' README.md)
tests=$(grep -m1 -x 'scripts/install-dependencies.sh && cmake --workflow --preset default' README.md)

unshare --mount --propagation private bash -euo pipefail -c '
  root=$1
  shift
  # A mount point of its own, as a machine'"'"'s root is, for the tests that
  # mount a small file system in a namespace of theirs.
  mount --bind "$root" "$root"
  for target in proc sys dev; do mount --rbind "/$target" "$root/$target"; done
  mount -t tmpfs tmpfs "$root/tmp"
  for command in "$@"; do
    echo "--- on the fresh machine: $command"
    chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
      sh -c "cd /corvanel && $command"
  done
' fresh "$root" "$demo" "$tests"
echo "fresh machine: both of the README's commands passed"
