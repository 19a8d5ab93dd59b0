#!/bin/sh
# Runs the libFuzzer build of the part21 parser (from a build folder
# configured with clang and -DDV_FUZZ=ON) for a fixed time, seeded with the
# real STEP files of the shared data folder: their first 16 KB and their
# last 4 KB, so beginnings and endings are both in the corpus.
# Usage: run.sh BUILD_DIR [SECONDS] [DATA_DIR]
set -eu
build=$1
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
data=${3:-$here/../../../../../shared/data}
fuzzer=$build/fuzz/part21_fuzz
if [ ! -x "$fuzzer" ]; then
    echo "part21 fuzz: $fuzzer is not built" >&2
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"
n=0
for f in "$data"/step/*.step "$data"/step/*.stp; do
    [ -f "$f" ] || continue
    n=$((n + 1))
    head -c 16384 "$f" >"$work/corpus/head$n"
    tail -c 4096 "$f" >"$work/corpus/tail$n"
done
echo "part21 fuzz: $n seed files, $seconds seconds"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$fuzzer" -max_total_time="$seconds" -max_len=16384 -timeout=10 -rss_limit_mb=2048 \
    -dict="$here/part21.dict" -artifact_prefix="$build/fuzz/" -print_final_stats=1 \
    "$work/corpus"
