# bash completion for corvanel

# Bash cuts words at every character of COMP_WORDBREAKS, ':' among them, so
# that COMP_WORDS splits env:VAR in three. The words are taken from the line
# itself, cut at white space only, and each answer is trimmed back to the
# part after the last ':' that bash cut at.
_corvanel_trim_colon()
{
    local current=$1
    [[ $current == *:* && $COMP_WORDBREAKS == *:* ]] || return
    local prefix=${current%"${current##*:}"}
    local i
    for i in "${!COMPREPLY[@]}"; do
        COMPREPLY[i]=${COMPREPLY[i]#"$prefix"}
    done
}

_corvanel()
{
    local line=${COMP_LINE:0:COMP_POINT}
    local -a words
    read -ra words <<<"$line"
    [[ $line == *[[:space:]] ]] && words+=("")
    local count=${#words[@]}
    local current=${words[count - 1]}
    local previous=${words[count - 2]}
    COMPREPLY=()
    if ((count == 2)); then
        COMPREPLY=($(compgen -W "encrypt decrypt encrypt-text decrypt-text identify migrate check -h --help -V --version" -- "$current"))
        return
    fi
    case $previous in
        --pass | --new-pass)
            if [[ $current == env:* ]]; then
                COMPREPLY=($(compgen -P env: -v -- "${current#env:}"))
            elif [[ $current == file:* ]]; then
                compopt -o filenames 2>/dev/null
                COMPREPLY=($(compgen -P file: -f -- "${current#file:}"))
            else
                COMPREPLY=($(compgen -W "pass: env: file: fd: stdin" -- "$current"))
                [[ ${#COMPREPLY[@]} -eq 1 && $COMPREPLY == *: ]] && compopt -o nospace 2>/dev/null
            fi
            _corvanel_trim_colon "$current"
            return
            ;;
        --password-encoding)
            COMPREPLY=($(compgen -W "cp1252 cp850 latin1 utf-8" -- "$current"))
            return
            ;;
        -o | --output-dir)
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -f -- "$current"))
            return
            ;;
        --form)
            COMPREPLY=($(compgen -W "stream piece" -- "$current"))
            return
            ;;
        --suffix | --work-factor | --recipient | -j | --jobs)
            return
            ;;
    esac
    local options="-q --quiet -v --verbose -h --help -V --version"
    local password="--pass --password-encoding"
    case ${words[1]} in
        encrypt) options+=" $password --force --allow-empty-password --allow-long-password --armor --hex --base64 --suffix -r --recursive --output-dir -j --jobs --to-text" ;;
        decrypt) options+=" $password --force --armor --hex --form --suffix -r --recursive --output-dir -j --jobs --identity --to-text" ;;
        encrypt-text) options+=" $password --force --allow-empty-password --allow-long-password --hex --base64 -o" ;;
        decrypt-text) options+=" $password --force --hex --base64 -o" ;;
        identify) options+=" --identity" ;;
        migrate) options+=" $password --new-pass --work-factor --form --remove --suffix -r --recursive --output-dir --force --allow-empty-password -j --jobs --recipient --recipients-file" ;;
        check) options+=" $password --form --identity -j --jobs" ;;
        *) return ;;
    esac
    if [[ $current == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$current"))
        return
    fi
    case ${words[1]} in
        encrypt | decrypt | identify | migrate | check)
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -f -- "$current"))
            ;;
    esac
}
complete -F _corvanel corvanel
