#!/bin/sh
# Runs the libFuzzer build of the Unigraphics partition scanner (from a
# build folder configured with clang and -DDV_FUZZ=ON) for a fixed time,
# seeded with part files of both byte orders and page layouts.
# Usage: run.sh BUILD_DIR [SECONDS]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
exec "$here/../../../../tools/testkit/fuzz/run-fuzzer.sh" \
    ugfile_fuzz "$1" "${2:-60}" -- "$here"/seeds/*
