#!/bin/sh
# Runs clang-tidy (.clang-tidy: the naming rule) on the C++ lines a change
# brings, measured from scripts/change-base.sh; any warning on them fails.
# Names the change did not touch are left as they are. BUILD_DIR holds the
# compile commands (CMake writes them); it defaults to build.
set -u
cd "$(dirname "$0")/.." || exit 2
build=${1:-build}
diff_tool=$(command -v clang-tidy-diff-14.py || command -v clang-tidy-diff || true)
if [ -z "$diff_tool" ] || ! command -v clang-tidy >/dev/null 2>&1; then
    echo "tidy-changed: clang-tidy is not installed" >&2
    exit 2
fi
if [ ! -f "$build/compile_commands.json" ]; then
    echo "tidy-changed: no $build/compile_commands.json (configure the build first)" >&2
    exit 2
fi
base=$(./scripts/change-base.sh)
if [ -z "$base" ]; then
    echo "tidy-changed: no base to measure the change from; nothing checked"
    exit 0
fi
out=$(git diff -U0 -M "$base" -- '*.cpp' '*.h' |
    "$diff_tool" -p1 -path "$build" -quiet -j "$(nproc)" 2>/dev/null | grep -A3 "warning:")
if [ -n "$out" ]; then
    echo "$out"
    echo "tidy-changed: name the lines above by the rule of .clang-tidy" >&2
    exit 1
fi
echo "tidy-changed: the lines changed since $(git rev-parse --short "$base") follow the naming rule"
