#!/bin/sh
# Configures and builds into build/ (or the folder given as $1) with Ninja on
# every core. Extra arguments go to CMake's configure step.
set -eu
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-build}
[ $# -gt 0 ] && shift
cmake -S . -B "$BUILD_DIR" -G Ninja "$@" >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)"
