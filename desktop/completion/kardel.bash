# bash completion for kardel                               -*- shell-script -*-
# Installed as share/bash-completion/completions/kardel; needs bash-completion.

# The drive letters that can take a split across diskettes: the removable,
# network and RAM drives that the program being completed lists with
# --list-drives (a header line, then "letter type folder label free").
_kardel_diskette_drives()
{
    local program=$1 letter type rest
    [[ $program == "~"* ]] && program=${program/#\~/$HOME}
    "$program" --list-drives 2>/dev/null | {
        read -r _ # the header
        while read -r letter type rest; do
            [[ $letter == [a-z]: ]] || continue
            case $type in
                removable | network | ramdisk) printf '%s\n' "$letter" ;;
            esac
        done
    }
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
            # A folder once the word looks like a path, a letter otherwise.
            if [[ $cur == */* || $cur == [.~]* ]]; then
                _filedir -d
            else
                COMPREPLY=($(compgen -W "$(_kardel_diskette_drives "${words[0]}")" -- "${cur,,}"))
                __ltrim_colon_completions "$cur"
            fi
            return
            ;;
        --segment-size | --pieces | --recovery)
            return
            ;;
        --flush)
            COMPREPLY=($(compgen -W 'block segment' -- "$cur"))
            return
            ;;
    esac

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--split --to --segment-size --pieces --to-diskettes --erase
            --eject --dos-names --digests --no-digests --flush --recovery --quiet --list-drives
            --help --version -q -h -V' -- "$cur"))
        return
    fi
    # The window mode takes a file to choose.
    _filedir
} &&
    complete -F _kardel kardel

# ex: filetype=sh
