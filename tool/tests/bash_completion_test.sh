#!/bin/bash
# Runs the bash completion function as bash does for a few command lines and
# checks what it offers. Takes the completion script's path.
set -u
source "$1"
failures=0
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
touch "$folder/secret.txt"

# The words offered for the command line given, completed at its end, with
# the line cut into COMP_WORDS at COMP_WORDBREAKS as bash cuts it.
offered() {
    COMP_LINE=$1
    COMP_POINT=${#COMP_LINE}
    local spaced=${COMP_LINE//:/ : }
    read -ra COMP_WORDS <<<"$spaced"
    [[ $COMP_LINE == *[[:space:]] ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _corvanel
    ((${#COMPREPLY[@]})) && printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}

expect() {
    local expected=$1 line=$2
    local got
    got=$(offered "$line")
    if [[ $got != "$expected" ]]; then
        echo "'$line' (COMP_WORDBREAKS '$COMP_WORDBREAKS'): offered '$got', expected '$expected'" >&2
        failures=$((failures + 1))
    fi
}

export CORVANEL_TEST_PASSWORD=x
COMP_WORDBREAKS=$' \t\n"\'><=;|&(:'
expect "encrypt encrypt-text " "corvanel enc"
expect "identify " "corvanel id"
expect "--allow-empty-password --allow-long-password --armor " "corvanel encrypt --a"
expect "--suffix " "corvanel decrypt --su"
expect "--output-dir " "corvanel encrypt --ou"
expect "--pass --password-encoding " "corvanel decrypt-text --pas"
expect "-o " "corvanel encrypt-text -o"
expect "env: " "corvanel encrypt --pass en"
expect "file: " "corvanel encrypt --pass fi"
expect "" "corvanel decrypt-text --arm"
expect "" "corvanel decrypt-text --allow"
expect "--quiet " "corvanel identify --q"
expect "--new-pass " "corvanel migrate --new"
expect "piece stream " "corvanel migrate --form "
expect "--allow-empty-password " "corvanel migrate --all"
expect "check " "corvanel ch"
expect "--pass --password-encoding " "corvanel check --pas"
expect "--verbose --version " "corvanel check --v"
expect "cp1252 cp850 " "corvanel decrypt --password-encoding cp"
# Bash has cut the line at the colon: the answers are what follows it.
expect "CORVANEL_TEST_PASSWORD " "corvanel decrypt --pass env:CORVANEL_TEST_PA"
expect "$folder/secret.txt " "corvanel decrypt --pass file:$folder/sec"
# Without the colon among the word breaks, the answers are whole words.
COMP_WORDBREAKS=$' \t\n"\'><=;|&('
expect "env:CORVANEL_TEST_PASSWORD " "corvanel decrypt --pass env:CORVANEL_TEST_PA"
expect "file:$folder/secret.txt " "corvanel decrypt --pass file:$folder/sec"
[[ $failures -eq 0 ]]
