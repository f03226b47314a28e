#!/bin/sh
# Runs the freshly built tool on a real file: encrypts README.md, decrypts it
# back and compares, then does the same with a text. Takes the tool's path,
# by default the one the default preset builds.
set -eu
cd "$(dirname "$0")/.."
corvanel=${1:-build/tool/corvanel}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
DEMO_PASSWORD='correct horse battery staple'
export DEMO_PASSWORD

# Shows each command on standard error, as a person would type it.
run() {
    echo "\$ $*" | sed "s|$work|\$work|g; s|$corvanel|corvanel|" >&2
    "$@"
}

run "$corvanel" encrypt --pass env:DEMO_PASSWORD README.md "$work/README.md.enc"
run "$corvanel" decrypt --pass env:DEMO_PASSWORD "$work/README.md.enc" "$work/README.md"
run cmp README.md "$work/README.md"
echo "README.md ($(wc -c <README.md) bytes) came back identical from $(wc -c <"$work/README.md.enc") encrypted bytes."

run "$corvanel" encrypt-text --pass env:DEMO_PASSWORD --base64 "a note for later" >"$work/note.b64"
cat "$work/note.b64"
run "$corvanel" decrypt-text --pass env:DEMO_PASSWORD --base64 - <"$work/note.b64"
echo
