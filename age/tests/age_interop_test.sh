#!/bin/sh
# The age framing built for Windows (TOOL, age_file_tool.exe, over libgcrypt,
# run under Wine in PREFIX by WINE_RUN) against Debian's age on Linux, both
# ways: age opens what the framing wrote, the framing opens what age wrote,
# and neither opens the other's with a wrong passphrase. age reads
# passphrases from a terminal only: script(1) gives it one.
# Usage: age_interop_test.sh WINE_RUN PREFIX TOOL WORK
set -eu
wine_run=$1 prefix=$2 tool=$3 work=$4
rm -rf "$work" && mkdir -p "$work" && cd "$work"
fail() { printf 'FAILED: %s\n' "$*" >&2; exit 1; }
command -v age > /dev/null || { echo "age is not installed (Debian package age)"; exit 77; }
command -v script > /dev/null || { echo "script is not installed (Debian package bsdutils)"; exit 77; }
# COMMAND on a terminal of its own (script(1)), each answer typed once the
# screen shows one more passphrase prompt: never before the question.
on_terminal() {
  command=$1
  shift
  rm -f screen keys
  mkfifo keys
  script -qfec "$command" screen < keys > /dev/null &
  terminal=$!
  exec 3> keys
  asked=0
  for answer in "$@"; do
    asked=$((asked + 1))
    waited=0
    until [ "$(grep -o passphrase screen 2> /dev/null | wc -l)" -ge $asked ]; do
      if [ $waited -ge 600 ]; then
        exec 3>&-
        kill "$terminal"
        fail "no prompt from $command"
      fi
      sleep 0.1
      waited=$((waited + 1))
    done
    printf '%s\n' "$answer" >&3
  done
  exec 3>&-
  wait "$terminal"
}

head -c 200000 /dev/urandom > plain

"$wine_run" "$prefix" "$tool" encrypt 'correct horse' plain framing.age
on_terminal 'age -d -o from-framing framing.age' 'correct horse'
cmp from-framing plain || fail "age did not give back what the framing encrypted"
! on_terminal 'age -d -o wrong framing.age' 'wrong horse' || fail "age opened it with a wrong passphrase"

on_terminal 'age -p -o age.age plain' 'correct horse' 'correct horse'
"$wine_run" "$prefix" "$tool" decrypt 'correct horse' age.age from-age
cmp from-age plain || fail "the framing did not give back what age encrypted"
! "$wine_run" "$prefix" "$tool" decrypt 'wrong horse' age.age wrong 2> /dev/null || fail "the framing opened it with a wrong passphrase"
echo "age and the framing open each other's files"
