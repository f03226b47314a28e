#!/bin/sh
# The zsh completion parses; a machine without zsh skips this (ctest's skip
# code 77), naming the package.
if ! command -v zsh >/dev/null; then
    echo "needs zsh from the Debian package zsh (scripts/install-dependencies.sh installs it)"
    exit 77
fi
exec zsh -n "$1"
