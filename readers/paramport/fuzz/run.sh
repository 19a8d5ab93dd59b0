#!/bin/sh
# Runs the libFuzzer build of the Pro/ENGINEER reader over models served
# through the test kit (from a build folder configured with clang and
# -DDV_FUZZ=ON) for a fixed time, seeded with the kept inputs the fuzzer
# grew from nothing (the largest of a minute's corpus: models of many
# records). A crash, a leak or an input that takes more than 10 seconds
# fails the run and leaves the input in BUILD_DIR/fuzz.
# Usage: run.sh BUILD_DIR [SECONDS]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
exec "$here/../../../tools/testkit/fuzz/run-fuzzer.sh" \
    paramport_fuzz "$1" "${2:-60}" -- "$here"/seeds/*
