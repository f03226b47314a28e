#!/bin/sh
# The Windows tool (WINDOWS, a launcher under Wine) with the names a Windows
# user gives it: OUTPUT names of 250 to 300 characters, new and replaced,
# names with backslashes shown as given, the system's own reason for a
# read-only OUTPUT, a folder and a damaged age file given as INPUT, and a help that
# speaks of Windows.
# Usage: windows_names_test.sh WINDOWS WORK
set -eu
windows=$1 work=$2
rm -rf "$work" && mkdir -p "$work" && cd "$work"
fail() { printf 'FAILED: %s\n' "$*" >&2; exit 1; }
# The status and standard error of a run that must fail.
refused() {
  set +e
  "$windows" "$@" 2> refused.err
  status=$?
  set -e
  [ "$status" = 1 ] || fail "$*: ended with $status"
}
printf 'Hello, long names!' > plain
"$windows" encrypt --pass pass:secret plain reference.enc

# A folder of 200 characters holds the names, so that each passes MAX_PATH
# in full as well as given.
folder=$(printf 'f%.0s' $(seq 1 99))/$(printf 'g%.0s' $(seq 1 100))
mkdir -p "$folder"
for length in 250 255 256 260 280 300; do
  leaf=$(printf 'n%.0s' $(seq 1 $((length - ${#folder} - 1))))
  name="$folder/$leaf"
  [ ${#name} = "$length" ] || fail "the name is ${#name} characters, not $length"
  windows_name=$(printf '%s' "$name" | tr / '\\')
  "$windows" encrypt --pass pass:secret plain "$windows_name"
  cmp "$name" reference.enc || fail "$length characters, new: not the ciphertext"
  printf 'old' > "$name"
  "$windows" encrypt --force --pass pass:secret plain "$windows_name"
  cmp "$name" reference.enc || fail "$length characters, replaced: not the ciphertext"
  "$windows" decrypt --pass pass:secret "$windows_name" "$name.back"
  cmp "$name.back" plain || fail "$length characters: not decrypted from its name"
  [ "$(ls "$folder" | grep -c '^cvl')" = 0 ] || fail "$length characters: a temporary was left"
  rm "$name" "$name.back"
done
echo "OUTPUT names of 250 to 300 characters, new and replaced"

mkdir sub
cp reference.enc sub/a.enc
[ "$("$windows" identify 'sub\a.enc')" = 'sub\a.enc: either form' ] ||
  fail "identify: $("$windows" identify 'sub\a.enc')"

printf 'old' > read-only.enc
chmod a-w read-only.enc
refused encrypt --force --pass pass:secret plain read-only.enc
grep -qx 'corvanel: read-only.enc: permission denied' refused.err || fail "read-only: $(cat refused.err)"
[ "$(cat read-only.enc)" = old ] || fail "the read-only OUTPUT was changed"

refused decrypt --pass pass:secret sub back
grep -qx 'corvanel: sub: is a directory (-r --suffix SUFFIX takes the files under it)' refused.err || fail "folder: $(cat refused.err)"

printf 'age-encryption.org/v1\n-> scrypt c2FsdA 18\nAAAA\n--- AAAA\n' > file.age
refused decrypt --pass pass:secret file.age back
grep -qx 'corvanel: file.age: damaged age header' refused.err || fail "age file: $(cat refused.err)"
[ ! -e back ] || fail "a refused decryption left its OUTPUT"
echo "names as given, and the system's reasons"

"$windows" --help > help.txt
"$windows" encrypt --help >> help.txt
"$windows" check --help >> help.txt
for linux_only in /dev/null FIFO iconv 'symbolic link is followed'; do
  ! grep -q "$linux_only" help.txt || fail "the help speaks of $linux_only"
done
"$windows" --help | grep -q migrate || fail "the help does not offer migrate"
for windows_words in "NUL needs no --force" "ANSI code page" "iso-8859-N"; do
  grep -q "$windows_words" help.txt || fail "the help does not say $windows_words"
done
echo "a help of its own"
