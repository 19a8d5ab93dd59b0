#!/bin/sh
# Runs the libFuzzer build of the STEP reader's load entry (parser, schema
# test, units, assembly walk, faces and loops; from a build folder
# configured with clang and -DDV_FUZZ=ON) for a fixed time, seeded with the
# STEP files of the shared data folder: the small ones whole, the others'
# first 64 KB. A crash, a leak or an input that takes more than 10 seconds
# fails the run and leaves the input in BUILD_DIR/fuzz.
# Usage: run.sh BUILD_DIR [SECONDS] [DATA_DIR]
set -eu
build=$1
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
data=${3:-$here/../../../../shared/data}
fuzzer=$build/fuzz/partcourier_fuzz
if [ ! -x "$fuzzer" ]; then
    echo "partcourier fuzz: $fuzzer is not built" >&2
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"
n=0
for f in "$data"/step/*.step "$data"/step/*.stp; do
    [ -f "$f" ] || continue
    n=$((n + 1))
    head -c 65536 "$f" >"$work/corpus/seed$n"
done
echo "partcourier fuzz: $n seed files, $seconds seconds"
# The entry reads each input from a file of its own under TMPDIR; the load's
# log goes to the program's private temporary folder.
TMPDIR=$work ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$fuzzer" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -dict="$here/../part21/fuzz/part21.dict" -artifact_prefix="$build/fuzz/" \
    -print_final_stats=1 "$work/corpus"
