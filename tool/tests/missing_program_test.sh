#!/bin/sh
# A test whose program is not installed skips and names its Debian package:
# the age test run with a PATH that holds no age. Its output stays here, so
# that CI's search for such skips does not find this one. Takes the command
# that runs the tests: the program, after its emulator where it has one.
set -eu
output=$(PATH=/nonexistent "$@" --gtest_filter=AgeDecrypt.FileAgeMadeFromThePassphraseComesBack 2>&1) || {
    echo "the test run failed" >&2
    exit 1
}
case $output in
*"needs age from the Debian package age"*"[  SKIPPED ] AgeDecrypt.FileAgeMadeFromThePassphraseComesBack"*)
    echo "skipped, naming age's package" ;;
*)
    echo "not skipped by name" >&2
    exit 1 ;;
esac
