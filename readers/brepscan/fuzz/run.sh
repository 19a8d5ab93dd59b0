#!/bin/sh
# Fuzzes the SAT reader's load entry (parser and file model) with libFuzzer
# for a fixed time (FUZZ_SECONDS, default 60), seeded with the shared SAT
# files, under AddressSanitizer and UndefinedBehaviorSanitizer. It builds
# only the fuzz target, with clang, in a folder of its own (FUZZ_BUILD,
# default build-fuzz). A crash, a leak or an input that takes more than 10
# seconds fails the run and leaves the input in that folder.
set -eu
root=$(cd "$(dirname "$0")/../../.." && pwd)
seconds=${FUZZ_SECONDS:-60}
build=${FUZZ_BUILD:-$root/build-fuzz}
data=${DV_DATA_DIR:-$root/../shared/data}
jobs=${FUZZ_JOBS:-4}
if ! command -v clang++ >/dev/null 2>&1; then
    echo "fuzz: clang++ is not installed; the SAT fuzz run is skipped"
    exit 0
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DDV_FUZZ=ON -DDV_SANITIZE=ON -DDV_BENCH=OFF -DDV_DATA_DIR="$data" >/dev/null
cmake --build "$build" -j "$jobs" --target brepscan_fuzz
corpus="$build/fuzz/brepscan-corpus"
mkdir -p "$corpus"
seeds=""
if [ -d "$data/sat" ]; then
    seeds="$data/sat"
fi
# shellcheck disable=SC2086
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/fuzz/brepscan_fuzz" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/fuzz/" "$corpus" $seeds
