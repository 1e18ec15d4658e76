# bash completion for dialmap. Its options and /R stand alone on the
# command line; everything else is a query word, which has no completion.

_dialmap()
{
    local cur prev words cword
    _init_completion || return
    COMPREPLY=()
    if ((cword == 1)); then
        COMPREPLY=($(compgen -W '--help --version /R' -- "$cur"))
    fi
} &&
    complete -F _dialmap dialmap
