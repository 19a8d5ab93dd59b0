#!/bin/sh
# Runs the libFuzzer build of the IGES reader's load entry, its translator on
# top of the file layers (from a build folder configured with clang and
# -DDV_FUZZ=ON), for a fixed time, seeded with the shipped sample, a small
# file of every free-form curve and surface kind (freeform.igs, written by
# the reader's tests) and the first 64 KB of the IGES files of the shared
# data folder. A crash, a leak or
# an input that takes more than 10 seconds fails the run and leaves the
# input in BUILD_DIR/fuzz.
# Usage: run.sh BUILD_DIR [SECONDS] [DATA_DIR]
set -eu
build=$1
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
data=${3:-$here/../../../../shared/data}
fuzzer=$build/fuzz/neutralis_fuzz
if [ ! -x "$fuzzer" ]; then
    echo "neutralis fuzz: $fuzzer is not built" >&2
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"
cp "$here/../../../samples/bracket.igs" "$work/corpus/sample"
cp "$here/freeform.igs" "$work/corpus/freeform"
n=2
for f in "$data"/iges/*.igs "$data"/iges/*.iges; do
    [ -f "$f" ] || continue
    n=$((n + 1))
    head -c 65536 "$f" >"$work/corpus/head$n"
done
echo "neutralis fuzz: $n seed files, $seconds seconds"
# The entry reads each input from a file of its own under TMPDIR; the lines
# it prints about each input are not wanted here (standard output closed).
TMPDIR=$work ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$fuzzer" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -close_fd_mask=1 -artifact_prefix="$build/fuzz/" -print_final_stats=1 "$work/corpus"
