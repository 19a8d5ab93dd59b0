#!/bin/sh
# Runs the libFuzzer build of the model files' reader (from a build folder
# configured with clang and -DDV_FUZZ=ON) for a fixed time, seeded with the
# sample drawing as MDB and MDW files that the seed writer of the same
# build makes.
# Usage: run.sh BUILD_DIR [SECONDS]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
seeds=$(mktemp -d)
trap 'rm -rf "$seeds"' EXIT
"$1/fuzz/pnmodel_fuzz_seeds" "$seeds"
set --  "$1" "${2:-60}"
for f in "$seeds"/*; do
    set -- "$@" --whole "$f"
done
"$here/../../../../tools/testkit/fuzz/run-fuzzer.sh" pnmodel_fuzz "$@" --max-len 65536 --
