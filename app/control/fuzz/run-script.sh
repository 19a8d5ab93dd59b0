#!/bin/sh
# Runs the libFuzzer build of the script lines' target (from a build folder
# configured with clang and -DDV_FUZZ=ON) for a fixed time, seeded with the
# lines kept in script/.
# Usage: run-script.sh BUILD_DIR [SECONDS]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
exec "$here/../../../tools/testkit/fuzz/run-fuzzer.sh" dravelin_control_script_fuzz "$1" \
    "${2:-60}" --max-len 4096 -- "$here"/script/*
