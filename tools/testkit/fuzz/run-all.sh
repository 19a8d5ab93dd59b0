#!/bin/sh
# Runs the fuzz runs named on standard input, JOBS at a time, so that each
# has a core of its own for its whole time (libFuzzer's time is the
# clock's). Each run writes a log of its own; a passing run prints one
# line, a failing one its report and the input that failed (base64), so a
# fault found in CI can be reproduced from CI's output alone.
# Usage: run-all.sh BUILD_DIR SECONDS JOBS <RUNS
# A line of RUNS is [past:|planted:]SCRIPT [ARG...], run from the source
# folder as SCRIPT BUILD_DIR SECONDS ARG...: with "past:" the script fuzzes
# the target that also meshes and draws what loads, with "planted:" the
# target's build with a fault planted, which the run must find.
set -eu
if [ "${1:-}" = --one ]; then
    build=$2
    seconds=$3
    name=$(printf '%s' "$4" | tr -c 'A-Za-z0-9._-' _)
    # shellcheck disable=SC2086
    set -- $4
    script=$1
    shift
    past=""
    planted=""
    case $script in
    past:*) past=1 ;;
    planted:*) planted=1 ;;
    esac
    rc=0
    DV_FUZZ_PAST=$past DV_FUZZ_PLANTED=$planted "./${script#*:}" "$build" "$seconds" "$@" \
        >"$build/logs/$name.log" 2>&1 || rc=$?
    echo "$rc" >"$build/logs/$name.rc"
    exit 0
fi
build=$1
seconds=$2
jobs=$3
runs=$(sed -e 's/^[[:space:]]*//' -e '/^$/d')
rm -rf "$build/logs" "$build"/fuzz/crash-* "$build"/fuzz/oom-* "$build"/fuzz/leak-* \
    "$build"/fuzz/timeout-* "$build"/fuzz/slow-unit-*
mkdir -p "$build/logs"
printf '%s\n' "$runs" | xargs -d '\n' -n 1 -P "$jobs" "$0" --one "$build" "$seconds"
failed=0
while IFS= read -r line; do
    name=$(printf '%s' "$line" | tr -c 'A-Za-z0-9._-' _)
    log=$build/logs/$name.log
    if [ "$(cat "$build/logs/$name.rc" 2>/dev/null)" = 0 ]; then
        case $line in
        planted:*)
            echo "$(tail -n 1 "$log") after $(sed -n 's/^#\([0-9]*\).*/\1/p' "$log" | tail -n 1) inputs"
            ;;
        *) echo "$(head -n 1 "$log"): $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | tail -n 1)" ;;
        esac
        continue
    fi
    failed=1
    echo "==== fuzz run failed: $line ($log)"
    grep -v '# Uses:' "$log" | tail -n 60
    # shellcheck disable=SC2013
    for art in $(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log"); do
        [ -f "$art" ] || continue
        echo "==== $art (base64):"
        head -c 65536 "$art" | base64
    done
done <<END
$runs
END
exit "$failed"
