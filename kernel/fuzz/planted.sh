#!/bin/sh
# Shows that the assembly list's fuzz target finds a fault: its build on a
# copy of the parser with one planted (corvane_assembly_planted_fuzz) must
# crash within a fixed number of inputs grown from the kept seeds. Counted
# in inputs, not seconds, and seeded, so that it does not hang on the
# machine's speed.
# Usage: planted.sh BUILD_DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
fuzzer=$1/fuzz/corvane_assembly_planted_fuzz
runs=200000
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"
cp "$here"/assembly/*.dvs "$work/corpus/"
if ASAN_OPTIONS=abort_on_error=1 "$fuzzer" -runs=$runs -seed=1 -max_len=8192 \
    -artifact_prefix="$work/" "$work/corpus" >"$work/log" 2>&1; then
    echo "planted.sh: the planted fault was not found in $runs inputs" >&2
    tail -n 20 "$work/log" >&2
    exit 1
fi
if ! ls "$work"/crash-* >/dev/null 2>&1; then
    echo "planted.sh: the fuzzer failed without finding the planted fault" >&2
    tail -n 40 "$work/log" >&2
    exit 1
fi
echo "corvane_assembly_planted_fuzz: the planted fault found after" \
    "$(sed -n 's/^#\([0-9]*\).*/\1/p' "$work/log" | tail -n 1) inputs"
