#!/bin/sh
# Runs the libFuzzer build of the download headers' target (from a build
# folder configured with clang and -DDV_FUZZ=ON) for a fixed time, seeded
# with the answers kept in headers/. A crash, a leak or an input that takes
# more than 10 seconds fails the run and leaves the input in BUILD_DIR/fuzz.
# Usage: run.sh BUILD_DIR [SECONDS]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
exec "$here/../../../tools/testkit/fuzz/run-fuzzer.sh" dravelin_control_headers_fuzz "$1" \
    "${2:-60}" --max-len 4096 -- "$here"/headers/*
