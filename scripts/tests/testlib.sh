# What the scripts' tests share: a work folder removed at exit, and failures
# counted (a test ends with "exit $failures" or checks it).
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $1"
    failures=$((failures + 1))
}

# plant FILE TEXT REASON: on the test's clean tree (clean) with TEXT added to
# FILE, the check ($check) must fail, naming the file and the reason.
plant() {
    clean
    mkdir -p "$(dirname "$work/tree/$1")"
    printf '%s\n' "$2" >>"$work/tree/$1"
    out=$(sh "$check" "$work/tree" 2>&1)
    rc=$?
    if [ "$rc" -eq 0 ]; then
        fail "$1 ($2) passes"
    elif ! printf '%s\n' "$out" | grep -F "$1" | grep -qF "$3"; then
        fail "$1 ($2) fails, but not for \"$3\": $out"
    fi
}
