#!/bin/sh
# Builds the benchmarks of bench/ and runs each beside its peer in one run,
# then prints one table: what, ours, peer, their ratio and the bound it must
# stay under (bench/bounds); bench/rows says how each row is measured.
#   scripts/bench.sh [--build DIR] [--no-build] [--quick] [--gate FACTOR]
#                    [--repeat N] [--only REGEX] [--jobs N]
# --quick runs the rows marked ci (the CI gate's few seconds each); --gate
# fails when a ratio passes FACTOR times its bound (1 by default); --repeat
# runs every program N times and takes each ratio's median; --only keeps the
# rows whose name matches; --jobs runs that many programs at once. Exit 0
# when every row ran within its bound.
set -eu
cd "$(dirname "$0")/.."
exec python3 scripts/bench.py "$@"
