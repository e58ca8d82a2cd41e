# bash completion for kardel                               -*- shell-script -*-
# Installed as share/bash-completion/completions/kardel; needs bash-completion.

# The drive letters that can take a split across diskettes: the removable,
# network and RAM drives of the drive map, else the floppy letters a: and b:.
_kardel_diskette_drives()
{
    local map="${XDG_CONFIG_HOME:-$HOME/.config}/Pellam Software/drives.conf"
    local letter type rest letters=()
    if [[ -r $map ]]; then
        while read -r letter type rest; do
            [[ $letter == [A-Za-z]: ]] || continue
            case ${type,,} in
                removable | network | ramdisk) letters+=("${letter,,}") ;;
            esac
        done <"$map"
    fi
    ((${#letters[@]})) || letters=(a: b:)
    printf '%s\n' "${letters[@]}"
}

_kardel()
{
    local cur prev words cword
    _init_completion -n : || return

    case $prev in
        --split)
            _filedir
            return
            ;;
        --to)
            _filedir -d
            return
            ;;
        --to-diskettes)
            COMPREPLY=($(compgen -W "$(_kardel_diskette_drives)" -- "${cur,,}"))
            __ltrim_colon_completions "$cur"
            return
            ;;
        --segment-size | --pieces)
            return
            ;;
        --flush)
            COMPREPLY=($(compgen -W 'block segment' -- "$cur"))
            return
            ;;
    esac

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--split --to --segment-size --pieces --to-diskettes --erase
            --eject --dos-names --digests --no-digests --flush --quiet --help --version -q -h -V' -- "$cur"))
        return
    fi
    # The window mode takes a file to choose.
    _filedir
} &&
    complete -F _kardel kardel

# ex: filetype=sh
