# bash completion for dialmap-data: its commands, their options and the
# directories they take.

_dialmap_data()
{
    local cur prev words cword split
    _init_completion -s || return
    COMPREPLY=()

    if ((cword == 1)); then
        COMPREPLY=($(compgen -W 'init build dump query -h --help --version' -- "$cur"))
        return
    fi

    case ${words[1]} in
        init)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W '--user' -- "$cur"))
            else
                _filedir -d
            fi
            ;;
        build | dump)
            ((cword <= 3)) && _filedir -d
            ;;
        query)
            case $prev in
                --format)
                    COMPREPLY=($(compgen -W 'csv jsonl' -- "$cur"))
                    return
                    ;;
                --data)
                    _filedir -d
                    return
                    ;;
            esac
            $split && return
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W '--format --data --no-header --help' -- "$cur"))
            fi
            ;;
    esac
} &&
    complete -F _dialmap_data dialmap-data
