#!/bin/sh
# Sets up the machine, builds everything and runs every test; then runs the
# kernel's tests again under AddressSanitizer and LeakSanitizer, in a build
# folder of their own that holds only what those tests need.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh build
ctest --test-dir build -j "$(nproc)" --output-on-failure --timeout 600

cmake -S . -B build-asan -G Ninja -DDV_SANITIZE=ON -DDV_BENCH=OFF >/dev/null
cmake --build build-asan -j "$(nproc)" --target corvane_tests
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan -L corvane -j "$(nproc)" --output-on-failure --timeout 600
