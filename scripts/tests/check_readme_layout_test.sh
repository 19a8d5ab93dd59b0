#!/bin/sh
# check-readme-layout.sh over small trees of its own: a clean one passes; a
# folder of the top level or a library's folder below it that the Layout
# leaves out fails it, naming the folder, and so does a line of the Layout
# naming a folder that is gone.
set -u
check="$(cd "$(dirname "$0")/.." && pwd)/check-readme-layout.sh"
. "$(dirname "$0")/testlib.sh"

# Two top-level folders, a library below one of them, a plain folder below
# it (no CMakeLists.txt: not a library), a benchmark folder and a build
# folder, none of which the Layout needs to name.
clean() {
    rm -rf "$work/tree"
    mkdir -p "$work/tree/kernel/src" "$work/tree/app/view" "$work/tree/bench/corvane" \
        "$work/tree/build/bin" "$work/tree/.ci"
    touch "$work/tree/app/view/CMakeLists.txt" "$work/tree/bench/corvane/CMakeLists.txt"
    printf '%s\n' '# T' '' '## Layout' '' '- `kernel/` the kernel.' '- `app/` the windows:' \
        '  - `app/view/` the view.' '- `bench/` benchmarks; `kernel/src/` is named in passing.' '' \
        '## After' '' '- `gone/` outside the Layout, not checked.' >"$work/tree/README.md"
}

# expect WHAT TEXT: the check fails on the tree as it is now, with TEXT in
# what it says.
expect() {
    out=$(sh "$check" "$work/tree" 2>&1) && {
        fail "$1 passes"
        return
    }
    printf '%s\n' "$out" | grep -qF "$2" || fail "$1 fails, but not for \"$2\": $out"
}

clean
out=$(sh "$check" "$work/tree" 2>&1) || fail "a clean tree fails: $out"

clean
mkdir -p "$work/tree/tools"
expect "a new top-level folder" 'the Layout names no `tools/`'
clean
mkdir -p "$work/tree/app/control"
touch "$work/tree/app/control/CMakeLists.txt"
expect "a new library folder" 'the Layout names no `app/control/`'
clean
rm -rf "$work/tree/app/view"
expect "a library folder that is gone" 'names `app/view/`, which is not in the tree'
clean
sed -i 's/^- `app\/` the windows:$/- the windows:/' "$work/tree/README.md"
expect "a top-level folder named only outside its own line" 'the Layout names no `app/`'
clean
sed -i 's/^## Layout$/## Folders/' "$work/tree/README.md"
expect "a README without a Layout" 'no "## Layout" section'

[ "$failures" -eq 0 ] && echo "every folder left out fails the check"
[ "$failures" -eq 0 ]
