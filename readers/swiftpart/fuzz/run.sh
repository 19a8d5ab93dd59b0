#!/bin/sh
# Runs the libFuzzer build of the part reader's load entry (file
# layer, conversions and entry; from a build folder configured with clang
# and -DDV_FUZZ=ON) for a fixed time, seeded with the kept test files. A
# crash, a leak or an input that takes too long fails the run and leaves
# the input in BUILD_DIR/fuzz; leaks inside glib and fontconfig are not
# held against it (lsan-compound.supp).
# Usage: run.sh BUILD_DIR [SECONDS]
# With DV_FUZZ_PAST set, the target meshes and draws what loads.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
LSAN_OPTIONS=suppressions=$here/../../../tools/testkit/fuzz/lsan-compound.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}
export LSAN_OPTIONS
exec "$here/../../../tools/testkit/fuzz/run-fuzzer.sh" \
    "swiftpart${DV_FUZZ_PAST:+_draw}_fuzz" "$1" "${2:-60}" -- "$here"/../tests/data/*.sld*
