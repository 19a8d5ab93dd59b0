#!/bin/sh
# Sets up the machine, builds everything and runs every test.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh build
ctest --test-dir build -j "$(nproc)" --output-on-failure --timeout 600
