#!/bin/sh
# Runs the libFuzzer build of the VRML97 parser (from a build folder
# configured with clang and -DDV_FUZZ=ON) for a fixed time, seeded with the
# VRML97 files of the shared data folder. A crash, a leak or an input that
# takes more than 10 seconds fails the run and leaves the input in
# BUILD_DIR/fuzz.
# Usage: run.sh BUILD_DIR [SECONDS] [DATA_DIR]
set -eu
build=$1
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
data=${3:-$here/../../../../shared/data}
fuzzer=$build/fuzz/vrmlscene_fuzz
if [ ! -x "$fuzzer" ]; then
    echo "vrmlscene fuzz: $fuzzer is not built" >&2
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"
n=0
for f in $(find "$data/vrml/vrml_2" "$data/vrml/castle/old/vrml_2" -name '*.wrl' -type f); do
    # Compressed copies are left out: the target reads text.
    if [ "$(head -c 2 "$f" | od -An -tx1 | tr -d ' ')" = "1f8b" ]; then
        continue
    fi
    n=$((n + 1))
    head -c 65536 "$f" >"$work/corpus/seed$n"
done
echo "vrmlscene fuzz: $n seed files, $seconds seconds"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$fuzzer" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -dict="$here/vrml.dict" -artifact_prefix="$build/fuzz/" -print_final_stats=1 \
    "$work/corpus"
