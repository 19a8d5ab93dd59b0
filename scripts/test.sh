#!/bin/sh
# Sets up the machine, builds everything and runs every test; then runs the
# tests of the core libraries again under AddressSanitizer and LeakSanitizer,
# in a build folder of their own that holds only what those tests need.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh build
ctest --test-dir build -j "$(nproc)" --output-on-failure --timeout 600

cmake -S . -B build-asan -G Ninja -DDV_SANITIZE=ON -DDV_BENCH=OFF >/dev/null
SAN_TARGETS="dvplatform_tests dvpaint_tests corvane_tests curvanta_tests pnshape_tests tessaline_tests flatwork_tests occt-peer"
SAN_LABELS="^(dvplatform|dvpaint|corvane|curvanta|pnshape|tessaline|flatwork)$"
# shellcheck disable=SC2086
cmake --build build-asan -j "$(nproc)" --target $SAN_TARGETS
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan -L "$SAN_LABELS" -j "$(nproc)" --output-on-failure --timeout 600
