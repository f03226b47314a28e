#!/bin/sh
# A host killed while it replaces a file leaves nothing beside it: the
# Windows tool (WINDOWS, a launcher under Wine) reads a FIFO that this test
# holds open, so that it is surely in the middle of its replacement when
# killed; once the system has closed its handles, only the old file is left.
# Usage: windows_kill_test.sh WINDOWS WORK
set -eu
windows=$1 work=$2
rm -rf "$work" && mkdir -p "$work/out" && cd "$work"
fail() { printf 'FAILED: %s\n' "$*" >&2; exit 1; }
temporaries() { find out -name 'cvl*.tmp' | wc -l; }

for kill in 1 2 3; do
  printf old > out/destination
  mkfifo feed
  "$windows" encrypt --force --pass pass:kill - out/destination < feed &
  host=$!
  exec 3> feed
  head -c 100000 /dev/urandom >&3
  waited=0
  while [ "$(temporaries)" = 0 ]; do
    [ $waited -lt 200 ] || fail "kill $kill: no temporary appeared beside the destination: not produced"
    sleep 0.1
    waited=$((waited + 1))
  done
  kill -KILL "$host"
  wait "$host" 2> /dev/null || true
  exec 3>&-
  rm feed
  waited=0
  while [ "$(temporaries)" != 0 ] && [ $waited -lt 100 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  [ "$(temporaries)" = 0 ] || fail "kill $kill: the temporary was left: $(ls out)"
  [ "$(ls out)" = destination ] || fail "kill $kill: beside the destination: $(ls out)"
  [ "$(cat out/destination)" = old ] || fail "kill $kill: the old file was changed"
done
echo "three kills during a replacement: nothing left beside the destination"
