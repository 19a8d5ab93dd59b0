#!/bin/sh
# The README's Layout and the tree's folders in step: every folder of the
# top level (but hidden ones and build folders) and every library's folder
# one level down (one holding a CMakeLists.txt; bench/'s are named after
# what they measure) is named in the Layout as `path/`, and every bullet
# of the Layout that starts with a `path/` names a folder that is there.
# Prints each folder missing or gone and fails when there is one.
set -u
root=${1:-$(dirname "$0")/..}
cd "$root" || exit 2
[ -f README.md ] || {
    echo "check-readme-layout: no README.md" >&2
    exit 2
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The Layout section: from its heading to the next heading of its level.
awk '/^## / { inside = ($0 == "## Layout") ; next } inside' README.md >"$work/layout"
[ -s "$work/layout" ] || {
    echo "README.md:1: has no \"## Layout\" section"
    exit 1
}
# Every `path/` the section names, and those that start a bullet.
grep -oE '`[^` ]+/`' "$work/layout" | tr -d '`' | sort -u >"$work/named"
sed -nE 's/^[[:space:]]*- `([^` ]+\/)`.*/\1/p' "$work/layout" | sort -u >"$work/bullets"

status=0
for dir in */; do
    [ -d "$dir" ] || continue
    case $dir in build*) continue ;; esac
    echo "$dir"
    [ "$dir" = bench/ ] && continue
    for sub in "$dir"*/; do
        [ -f "${sub}CMakeLists.txt" ] && echo "$sub"
    done
done | sort -u >"$work/folders"

while IFS= read -r dir; do
    grep -qxF "$dir" "$work/named" || {
        echo "README.md: the Layout names no \`$dir\` (one line on what it holds)"
        status=1
    }
done <"$work/folders"
while IFS= read -r dir; do
    [ -d "$dir" ] || {
        echo "README.md: the Layout names \`$dir\`, which is not in the tree"
        status=1
    }
done <"$work/bullets"

[ "$status" -eq 0 ] && echo "the Layout names every folder"
exit "$status"
