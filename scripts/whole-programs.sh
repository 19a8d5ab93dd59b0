#!/bin/sh
# Runs each test program of the build folder whole, every test of it in one
# process, under the given locale (LANG and LC_ALL), as a user who starts a
# test program by hand does; prints the failures of each program that fails.
# Usage: scripts/whole-programs.sh BUILD LOCALE
set -eu
build=$(cd "$1" && pwd)
locale=$2
out="$build/whole-programs"
rm -rf "$out"
mkdir -p "$out"
# The programs ctest knows, from the commands of their tests.
ctest --test-dir "$build" -N -V |
    sed -n 's/^[0-9]*: Test command: \([^ ]*\) "--gtest_filter=.*/\1/p' | sort -u >"$out/programs"
run_one() {
    name=$(basename "$1")
    if (cd "$2" && LANG="$3" LC_ALL="$3" DV_REQUIRE_PEERS=1 timeout 900 "$1" --gtest_brief=1 \
        >"$4/$name.log" 2>&1); then
        echo "$name" >>"$4/passed"
    else
        echo "whole-programs: $name failed under $3:" >&2
        grep -E '^\[  FAILED  \]|Failure$' "$4/$name.log" | head -20 >&2 || true
        echo "$name" >>"$4/failed"
    fi
}
status=0
while read -r program; do
    run_one "$program" "$build" "$locale" "$out" &
    # A few at a time: each program runs its own tests one after another.
    while [ "$(jobs -p | wc -l)" -ge "$(nproc)" ]; do
        sleep 1
    done
done <"$out/programs"
wait
failed=0
if [ -s "$out/failed" ]; then
    failed=$(wc -l <"$out/failed")
    status=1
fi
echo "whole-programs: $(wc -l <"$out/programs") programs, $failed failed under $locale"
exit $status
