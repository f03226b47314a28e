#!/bin/bash
# Runs the bash completion function as bash does for a few command lines and
# checks what it offers. Takes the completion script's path.
set -u
source "$1"
failures=0

# The words offered for the command line given, the last word being completed.
offered() {
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _corvanel
    ((${#COMPREPLY[@]})) && printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}

expect() {
    local expected=$1
    shift
    local got
    got=$(offered "$@")
    if [[ $got != "$expected" ]]; then
        echo "corvanel $*: offered '$got', expected '$expected'" >&2
        failures=$((failures + 1))
    fi
}

expect "encrypt encrypt-text " corvanel enc
expect "--allow-empty-password --allow-long-password --armor " corvanel encrypt --a
expect "--suffix " corvanel decrypt --su
expect "-o " corvanel encrypt-text -o
expect "env: " corvanel encrypt --pass en
expect "" corvanel decrypt-text --arm
[[ $failures -eq 0 ]]
