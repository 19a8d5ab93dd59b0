#!/bin/sh
# Runs the libFuzzer build of the PDF reader's load entry (from a build
# folder configured with clang and -DDV_FUZZ=ON) for a fixed time, seeded
# with PDF files LibreOffice and cairo wrote. A crash, a leak or an input
# that takes more than 10 seconds fails the run and leaves the input in
# BUILD_DIR/fuzz. What fontconfig keeps while pages are drawn is not held
# against it (lsan-compound.supp).
# Usage: run.sh BUILD_DIR [SECONDS]
# With DV_FUZZ_PAST set, the target draws the pages of what loads.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
LSAN_OPTIONS=suppressions=$here/../../../tools/testkit/fuzz/lsan-compound.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}
export LSAN_OPTIONS
exec "$here/../../../tools/testkit/fuzz/run-fuzzer.sh" \
    "pagefilter${DV_FUZZ_PAST:+_draw}_fuzz" "$1" "${2:-60}" -- "$here"/seeds/*
