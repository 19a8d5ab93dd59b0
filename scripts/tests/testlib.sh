# What the scripts' tests share: a work folder removed at exit, and failures
# counted (a test ends with "exit $failures" or checks it).
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $1"
    failures=$((failures + 1))
}
