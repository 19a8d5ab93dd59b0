#!/bin/sh
# Runs the libFuzzer build of the model files' reader (from a build folder
# configured with clang and -DDV_FUZZ=ON) for a fixed time, seeded with the
# models its seed writer of the same build makes and with the inputs kept
# in seeds/ (each one a fault found and mended).
# Usage: run.sh BUILD_DIR [SECONDS]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$1
seeds=$(mktemp -d)
trap 'rm -rf "$seeds"' EXIT
"$build/fuzz/pnfiling_fuzz_seeds" "$seeds"
set -- "$build" "${2:-60}"
for f in "$seeds"/* "$here"/seeds/*; do
    set -- "$@" --whole "$f"
done
"$here/../../../tools/testkit/fuzz/run-fuzzer.sh" pnfiling_fuzz "$@" --max-len 65536 --
