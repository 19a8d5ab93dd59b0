#!/bin/sh
# Runs the libFuzzer build of the markup command receiver (from a build
# folder configured with clang and -DDV_FUZZ=ON) for a fixed time, seeded
# with a line of every verb. A crash, a leak or an input that takes more
# than 10 seconds fails the run and leaves the input in BUILD_DIR/fuzz.
# Usage: run-commands.sh BUILD_DIR [SECONDS]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
exec "$here/../../tools/testkit/fuzz/run-fuzzer.sh" \
    redpen_command_fuzz "$1" "${2:-60}" --dict "$here/commands.dict" -- "$here"/commands/*.txt
