#!/bin/sh
# Runs the libFuzzer build of the part21 parser (from a build folder
# configured with clang and -DDV_FUZZ=ON) for a fixed time, seeded with the
# real STEP files of the shared data folder: their first 16 KB and their
# last 4 KB, so beginnings and endings are both in the corpus, and the
# reader's seeds that Open CASCADE wrote.
# Usage: run.sh BUILD_DIR [SECONDS] [DATA_DIR]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
data=${3:-$here/../../../../../shared/data}
exec "$here/../../../../tools/testkit/fuzz/run-fuzzer.sh" \
    part21_fuzz "$1" "${2:-60}" --max-len 16384 --tails 4096 --dict "$here/part21.dict" \
    -- "$data"/step/*.step "$data"/step/*.stp "$here"/../../fuzz/seeds/*
