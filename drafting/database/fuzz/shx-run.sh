#!/bin/sh
# Runs the libFuzzer build of the SHX font reader (from a build folder
# configured with clang and -DDV_FUZZ=ON) for a fixed time, seeded with the
# fonts that the seed writer of the same build compiles.
# Usage: shx-run.sh BUILD_DIR [SECONDS]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
seeds=$(mktemp -d)
trap 'rm -rf "$seeds"' EXIT
"$1/fuzz/pnstore_shx_fuzz_seeds" "$seeds"
set -- "$1" "${2:-60}"
for f in "$seeds"/*; do
    set -- "$@" --whole "$f"
done
"$here/../../../tools/testkit/fuzz/run-fuzzer.sh" pnstore_shx_fuzz "$@" --max-len 65536 --
