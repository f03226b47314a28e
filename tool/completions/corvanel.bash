# bash completion for corvanel
_corvanel()
{
    local current=${COMP_WORDS[COMP_CWORD]}
    local previous=${COMP_WORDS[COMP_CWORD-1]}
    if [[ $COMP_CWORD -eq 1 ]]; then
        COMPREPLY=($(compgen -W "encrypt decrypt encrypt-text decrypt-text -h --help -V --version" -- "$current"))
        return
    fi
    case $previous in
        --pass)
            COMPREPLY=($(compgen -W "pass: env: file: fd: stdin" -- "$current"))
            [[ ${#COMPREPLY[@]} -eq 1 && $COMPREPLY == *: ]] && compopt -o nospace 2>/dev/null
            return
            ;;
        -o)
            COMPREPLY=($(compgen -f -- "$current"))
            return
            ;;
        --suffix)
            return
            ;;
    esac
    if [[ $current == env:* ]]; then
        COMPREPLY=($(compgen -P env: -v -- "${current#env:}"))
        return
    fi
    if [[ $current == file:* ]]; then
        COMPREPLY=($(compgen -P file: -f -- "${current#file:}"))
        return
    fi
    local options="--pass --force --allow-empty-password --allow-long-password -q --quiet -h --help"
    case ${COMP_WORDS[1]} in
        encrypt) options+=" --armor --hex --base64 --suffix --to-text" ;;
        decrypt) options+=" --armor --hex --suffix --to-text" ;;
        encrypt-text | decrypt-text) options+=" --hex --base64 -o" ;;
        *) return ;;
    esac
    if [[ $current == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$current"))
        return
    fi
    case ${COMP_WORDS[1]} in
        encrypt | decrypt) COMPREPLY=($(compgen -f -- "$current")) ;;
    esac
}
complete -o filenames -F _corvanel corvanel
