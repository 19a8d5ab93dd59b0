#!/bin/sh
# Runs the libFuzzer build of the MDB filer (from a build folder configured
# with clang and -DDV_FUZZ=ON) for a fixed time, seeded with the record sets
# that the seed writer of the same build makes. A crash, a leak or an input
# that takes more than 10 seconds fails the run and leaves the input in
# BUILD_DIR/fuzz.
# Usage: run.sh BUILD_DIR [SECONDS]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
exec "$here/../../../tools/testkit/fuzz/run-with-written-seeds.sh" pnstore_fuzz "$1" "${2:-60}"
