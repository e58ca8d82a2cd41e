# bash completion for tovrin                               -*- shell-script -*-
# Installed as share/bash-completion/completions/tovrin; needs bash-completion.

_tovrin()
{
    local cur prev words cword
    _init_completion || return

    case $prev in
        --join | --verify | --repair)
            # Info files, in any case of their extension.
            _filedir '[kK][dD][lL]'
            return
            ;;
        --to)
            _filedir -d
            return
            ;;
        --flush)
            COMPREPLY=($(compgen -W 'block segment' -- "$cur"))
            return
            ;;
    esac

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--join --verify --repair --to --from-diskettes --flush --quiet
            --list-drives --help --version -q -h -V' -- "$cur"))
        return
    fi
    # The window mode takes an info file to select.
    _filedir '[kK][dD][lL]'
} &&
    complete -F _tovrin tovrin

# ex: filetype=sh
