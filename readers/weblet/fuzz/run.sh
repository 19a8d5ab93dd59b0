#!/bin/sh
# Runs the libFuzzer build of the web and PDF reader over PDF files (from a
# build folder configured with clang and -DDV_FUZZ=ON) for a fixed time,
# seeded with PDF files LibreOffice wrote. A crash, a leak or an input that
# takes more than 10 seconds fails the run and leaves the input in
# BUILD_DIR/fuzz. What Qt and fontconfig keep is not held against it
# (lsan-qt.supp).
# Usage: run.sh BUILD_DIR [SECONDS]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
LSAN_OPTIONS=suppressions=$here/lsan-qt.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}
export LSAN_OPTIONS
exec "$here/../../../tools/testkit/fuzz/run-fuzzer.sh" \
    weblet_fuzz "$1" "${2:-60}" -- "$here"/seeds/*
