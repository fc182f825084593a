#!/usr/bin/env bash
# The shells' completions (data/completions, as the build makes them) at
# work. bash's is loaded with bash-completion's helpers and driven as bash
# drives it (COMP_WORDS, COMP_CWORD, COMPREPLY) through a table of command
# lines. Every script offers the long options that zelkat --help lists, no
# more and no fewer, and every choice that bash's offers is one that zelkat
# takes.
#
#   completions_test.sh ZELKAT COMPLETIONS_DIR
set -uo pipefail
here="$(dirname "$(realpath "$0")")"
zelkat="$(realpath "$1")"
dir="$(realpath "$2")"
helpers=/usr/share/bash-completion/bash_completion
failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

if [ ! -r "$helpers" ]; then
    echo "bash-completion is not installed (no $helpers): scripts/setup.sh installs it" >&2
    exit 1
fi
source "$helpers"
source "${dir}/zelkat.bash"
# Outside a completion that bash started, compopt only complains.
compopt() { builtin compopt "$@" 2>/dev/null || true; }
registered="$(complete -p zelkat 2>&1)"
[ "$registered" = "complete -F _zelkat zelkat" ] || fail "complete -p zelkat: ${registered}"

scratch="$(mktemp -d /tmp/zelkat-completions-test.XXXXXX)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "${scratch}/site/sub folder" "${scratch}/site/second" "${scratch}/-dash"
touch "${scratch}/site/page.html" "${scratch}/sitemap.txt" "${scratch}/-file"
cd "$scratch" || exit 1

# offered LINE: what the completion offers with the cursor at the end of
# LINE, sorted and joined by "|". The line is split into words as bash splits
# it: at spaces, and "=" a word of its own.
offered() {
    local line="$1"
    read -ra COMP_WORDS <<<"${line//=/ = }"
    if [[ $line == *' ' || $line == *= ]]; then
        COMP_WORDS+=('')
    fi
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="$line"
    COMP_POINT=${#line}
    COMPREPLY=()
    _zelkat zelkat "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    [ ${#COMPREPLY[@]} -eq 0 ] || printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd '|'
}

# Command line | what is offered.
while IFS='|' read -r line expected; do
    expected="${expected//,/|}"
    actual="$(offered "$line")"
    [ "$actual" = "$expected" ] || fail "'${line}' offers '${actual}', not '${expected}'"
done <<'CASES'
zelkat --lay|--layout=
zelkat --f|--folders-first,--follow-all-links
zelkat --fold|--folders-first
zelkat --max|--max-entries=
zelkat --no|--no-hidden
zelkat --ver|--version
zelkat --layout |flat,horizontal,indented
zelkat --layout h|horizontal
zelkat --layout=in|indented
zelkat --layout=|flat,horizontal,indented
zelkat --batch --charset |shift_jis,utf-8
zelkat --order n|natural,ntfs
zelkat --page=m|modern
zelkat --page |classic,modern
zelkat --exclude |
zelkat --separator |
zelkat --layout flat s|site
zelkat --batch --quiet site/|site/second,site/sub folder
zelkat site/sub|site/sub folder
zelkat -- -|-dash
zelkat --batch -- --|
CASES

# zsh's and fish's, as the shells themselves complete.
for shell in zsh fish; do
    command -v "$shell" >/dev/null || fail "${shell} is not installed: scripts/setup.sh installs it"
done
# Command line | what is offered, each shell's way.
zsh_cases=(
    'zelkat --layout |flat|horizontal|indented'
    'zelkat --layout=h|horizontal'
    'zelkat --lay|--layout'
    'zelkat --batch --page |classic|modern'
    'zelkat --charset |shift_jis|utf-8'
    'zelkat --order n|natural|ntfs'
    'zelkat --exclude |'
    'zelkat si|site'
)
fish_cases=(
    'zelkat --layout |flat|horizontal|indented'
    'zelkat --layout=h|--layout=horizontal'
    'zelkat --lay|--layout'
    'zelkat --batch --page |classic|modern'
    'zelkat --charset |shift_jis|utf-8'
    'zelkat --order n|natural|ntfs'
    'zelkat --exclude |'
    'zelkat si|site/'
    'zelkat site/su|site/sub folder/'
)
zsh_lines=()
for case in "${zsh_cases[@]}"; do zsh_lines+=("${case%%|*}"); done
zsh_offered="$(zsh -f "${here}/zsh_completions.zsh" "$dir" "${zsh_lines[@]}" | tr -d '\r')"
for case in "${zsh_cases[@]}"; do
    line="${case%%|*}"
    expected="${case#*|}"
    actual="$(grep -F -x -- "${line} => ${expected}" <<<"$zsh_offered")"
    [ -n "$actual" ] || fail "zsh: '${line}' offers '$(grep -F -- "${line} =>" <<<"$zsh_offered")', not '${expected}'"
done
for case in "${fish_cases[@]}"; do
    line="${case%%|*}"
    expected="${case#*|}"
    actual="$(fish --no-config -c "source '${dir}/zelkat.fish'; complete -C '${line}'" |
        cut -f1 | LC_ALL=C sort | paste -sd '|')"
    [ "$actual" = "$expected" ] || fail "fish: '${line}' offers '${actual}', not '${expected}'"
done

# Every choice offered is one the program takes.
for option in --layout --charset --order --page; do
    for choice in $(offered "zelkat ${option} " | tr '|' ' '); do
        "$zelkat" --batch --quiet "$option" "$choice" "${scratch}/site" </dev/null ||
            fail "zelkat refuses ${option} ${choice}, which the completion offers"
    done
done

# The long options of each script are those of zelkat --help.
long_options() { grep -o -- '--[a-z][a-z-]*' | LC_ALL=C sort -u | paste -sd ' '; }
help_options="$("$zelkat" --help | long_options)"
[ -n "$help_options" ] || fail "zelkat --help lists no options"
for script in zelkat.bash _zelkat zelkat-completion.ps1; do
    script_options="$(long_options <"${dir}/${script}")"
    [ "$script_options" = "$help_options" ] ||
        fail "${script} completes ${script_options}; zelkat --help lists ${help_options}"
done
fish_options="$(sed -n 's/.* -l \([a-z-]*\).*/--\1/p' "${dir}/zelkat.fish" | long_options)"
[ "$fish_options" = "$help_options" ] ||
    fail "zelkat.fish completes ${fish_options}; zelkat --help lists ${help_options}"

if [ "$failures" -ne 0 ]; then
    echo "${failures} completion checks failed" >&2
    exit 1
fi
echo "the completions offer what was asked in every case"
