#!/bin/sh
# The Windows tool (WINDOWS, a launcher under Wine) against the Linux one
# (LINUX): "-" through pipes byte for byte, the same bytes for every form,
# a replacement of an existing output, and the refusals with their messages
# and statuses. Usage: windows_pipes_test.sh LINUX WINDOWS WORK
set -eu
linux=$1 windows=$2 work=$3
rm -rf "$work" && mkdir -p "$work" && cd "$work"
fail() { echo "FAILED: $*" >&2; exit 1; }
same() { cmp "$1" "$2" || fail "$3"; }

# Over several blocks of the threaded decryption, with every byte value.
head -c 4500001 /dev/urandom > plain
: > empty
printf 'Hello, world!!' > hello

for input in plain empty hello; do
  cat "$input" | "$windows" encrypt --pass pass:secret - - | cat > "$input.win.enc"
  "$linux" encrypt --pass pass:secret "$input" "$input.linux.enc"
  same "$input.win.enc" "$input.linux.enc" "$input: piped encryption differs from Linux"
  cat "$input.win.enc" | "$windows" decrypt --pass pass:secret - - | cat > "$input.back"
  same "$input.back" "$input" "$input: piped decryption did not give it back"
  "$windows" encrypt --armor --pass pass:secret "$input" "$input.win.armor"
  "$linux" encrypt --armor --pass pass:secret "$input" "$input.linux.armor"
  same "$input.win.armor" "$input.linux.armor" "$input: armour differs from Linux"
done
[ "$("$windows" encrypt-text --hex --pass pass:secret 'Hello, world!!')" = 55014c2bbc53eca04e64fa1c2afa944f ] ||
  fail "encrypt-text does not give the known answer"
[ "$("$windows" encrypt --to-text --hex --pass pass:secret hello)" = \
  "$("$linux" encrypt --to-text --hex --pass pass:secret hello)" ] || fail "--to-text differs from Linux"

# A replacement of an existing output, only with --force.
echo old > out
set +e
"$windows" encrypt --pass pass:secret hello out 2> refused.err
status=$?
set -e
[ "$status" = 1 ] || fail "an existing output was not refused (status $status)"
grep -qx "corvanel: out: exists (use --force to replace it)" refused.err || fail "refusal: $(cat refused.err)"
[ "$(cat out)" = old ] || fail "the refused output was changed"
"$windows" encrypt --force --pass pass:secret hello out
same out hello.linux.enc "the replaced output is not the ciphertext"

# The null device takes output without --force; a wrong password fails with 1.
"$windows" encrypt --pass pass:secret plain NUL
set +e
"$windows" decrypt --pass pass:wrong hello.linux.enc back 2> wrong.err
status=$?
"$windows" encrypt 2> usage.err
usage=$?
set -e
[ "$status" = 1 ] || fail "a wrong password ended with $status"
[ "$usage" = 2 ] || fail "a usage error ended with $usage"
"$linux" decrypt --pass pass:wrong hello.linux.enc back-linux 2> wrong-linux.err || true
same wrong.err wrong-linux.err "the wrong password's message differs from Linux"
echo "Windows tool: pipes, forms, replacement and refusals as on Linux"
