#!/bin/sh
# Runs a libFuzzer target of BUILD_DIR (see run-fuzzer.sh) seeded with the
# files its seed writer BUILD_DIR/fuzz/TARGET_seeds writes into a fresh
# folder, each taken whole.
# Usage: run-with-written-seeds.sh TARGET BUILD_DIR [SECONDS]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
target=$1
build=$2
seconds=${3:-60}
seeds=$(mktemp -d)
trap 'rm -rf "$seeds"' EXIT
"$build/fuzz/${target}_seeds" "$seeds"
set -- "$build" "$seconds"
for f in "$seeds"/*; do
    set -- "$@" --whole "$f"
done
"$here/run-fuzzer.sh" "$target" "$@" --max-len 65536 --
