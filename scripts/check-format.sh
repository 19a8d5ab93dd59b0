#!/bin/sh
# Checks that the C and C++ lines a change brings follow .clang-format.
#
# The change is the commits since a base (scripts/change-base.sh). Only the
# lines the change touched are checked (git clang-format), so an edit in an
# older file does not ask for the whole file to be reformatted (a renamed
# file counts as new unless it was only renamed). Without git
# or without any base (a shallow clone of one commit, an exported tree),
# the folders kept fully formatted are checked whole instead.
set -u
cd "$(dirname "$0")/.." || exit 2

FORMATTED_DIRS="bench drafting entities/solid/massform nurbs readers tools/testkit"

if ! command -v clang-format >/dev/null 2>&1; then
    echo "check-format: clang-format is not installed" >&2
    exit 2
fi

whole_folders() {
    bad=0
    for f in $(find $FORMATTED_DIRS -type f \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null); do
        if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then
            echo "check-format: $f is not formatted (clang-format -i $f)"
            bad=1
        fi
    done
    [ "$bad" -eq 0 ] && echo "check-format: the formatted folders are formatted"
    return "$bad"
}

base=""
if command -v git-clang-format >/dev/null 2>&1; then
    base=$(./scripts/change-base.sh)
fi

if [ -z "$base" ]; then
    whole_folders
    exit $?
fi

# A file that was only renamed keeps its lines: it is not checked again.
files=$(git diff -M --name-status "$base" | awk '$1 !~ /^R100/ { print $NF }' |
    grep -E '\.(c|cpp|h)$')
if [ -z "$files" ]; then
    echo "check-format: no C or C++ lines changed since $(git rev-parse --short "$base")"
    exit 0
fi
# shellcheck disable=SC2086
out=$(git clang-format --diff --extensions c,cpp,h "$base" -- $files 2>&1)
case "$out" in
"" | *"no modified files to format"* | *"did not modify any files"*)
    echo "check-format: the lines changed since $(git rev-parse --short "$base") are formatted"
    exit 0
    ;;
esac
echo "$out"
echo "check-format: format the lines above (git clang-format $base)" >&2
exit 1
