# Runs zsh's completion of each LINE in an interactive zsh on a pseudo-
# terminal, with the completion functions of DIR, and prints, a line each,
# "LINE => MATCHES": the matches offered, sorted, joined by "|".
#
#   zsh -f zsh_completions.zsh DIR LINE...
dir=$1
zmodload zsh/zpty
zpty shell zsh -f -i
zpty -w shell "PS1=''; fpath=($dir \$fpath); autoload -Uz compinit; compinit -u -D"
# A completion widget that completes as Tab does and then prints the matches
# between markers (written in two halves, so the echo of this line does not
# hold them).
zpty -w shell 'capture() { local -a found; compadd() { local -a m; builtin compadd -O m "$@"; found+=($m); builtin compadd "$@"; }; _main_complete; print -rn -- "<""M>"; printf "%s<""I>" "${found[@]}"; print -rn -- "<""END>"; }'
zpty -w shell 'zle -C capture-complete complete-word capture; bindkey "^T" capture-complete'
for line in "${@:2}"; do
  zpty -n -w shell "$line"$'\x14'
  zpty -r shell out '*<END>*'
  zpty -n -w shell $'\x15'  # ^U empties the line for the next one
  out=${${out##*<M>}%<END>*}
  parts=(${(s:<I>:)out})
  parts=(${(ou)parts})
  print -r -- "$line => ${(j:|:)parts}"
done
zpty -d shell
