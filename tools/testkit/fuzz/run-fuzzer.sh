#!/bin/sh
# Runs one libFuzzer target of a build folder configured with clang and
# -DDV_FUZZ=ON for a fixed time, seeded with files: a crash, a leak or an
# input that takes more than 10 seconds (60 with DV_FUZZ_PAST, which draws)
# fails the run and leaves the input in BUILD_DIR/fuzz. Every reader's
# fuzz/run.sh comes here.
# Usage: run-fuzzer.sh TARGET BUILD_DIR SECONDS [--dict FILE] [--max-len N]
#        [--tails N] [--quiet] [--whole FILE]... -- SEED_FILE...
# Seeds are the first MAX_LEN bytes of each SEED_FILE (with --tails also its
# last N bytes); --whole files are taken as they are; --quiet closes the
# target's standard output (for entries that print about every input).
# With DV_FUZZ_PLANTED set, TARGET's build on a copy with a fault planted
# (NAME_planted_fuzz for NAME_fuzz) is run instead: the seeds must pass it,
# and the run must then find the fault within SECONDS.
set -eu
target=$1
if [ -n "${DV_FUZZ_PLANTED:-}" ]; then
    target=${target%_fuzz}_planted_fuzz
fi
build=$2
seconds=$3
shift 3
dict=""
maxlen=65536
tails=0
quiet=""
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"
n=0
while [ $# -gt 0 ]; do
    case $1 in
    --dict) dict=$2; shift 2 ;;
    --max-len) maxlen=$2; shift 2 ;;
    --tails) tails=$2; shift 2 ;;
    --quiet) quiet=1; shift ;;
    --whole)
        n=$((n + 1))
        cp "$2" "$work/corpus/whole$n"
        shift 2
        ;;
    --) shift; break ;;
    *) echo "run-fuzzer.sh: unknown option $1" >&2; exit 2 ;;
    esac
done
fuzzer=$build/fuzz/$target
if [ ! -x "$fuzzer" ]; then
    echo "$target: $fuzzer is not built" >&2
    exit 1
fi
for f in "$@"; do
    [ -f "$f" ] || continue
    n=$((n + 1))
    head -c "$maxlen" "$f" >"$work/corpus/head$n"
    if [ "$tails" -gt 0 ]; then
        tail -c "$tails" "$f" >"$work/corpus/tail$n"
    fi
done
echo "$target: $n seed files, $seconds seconds"
set --
if [ -n "$dict" ]; then
    set -- "$@" "-dict=$dict"
fi
if [ -n "$quiet" ]; then
    set -- "$@" -close_fd_mask=1
fi
# A target that also meshes and draws what loads has a minute per input,
# the bar the damage sweep holds a draw to; a load alone has ten seconds.
per_input=10
if [ -n "${DV_FUZZ_PAST:-}" ]; then
    per_input=60
fi
# Entries that read their input from a file write it under TMPDIR.
fuzz() {
    TMPDIR=$work ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "$fuzzer" -max_len="$maxlen" -timeout="$per_input" -rss_limit_mb=2048 "$@"
}
# A fixed seed (DV_FUZZ_SEED to choose another) makes the run take the same
# mutations in the same order on every machine, so a fault CI finds is
# found again here by the same command.
if [ -z "${DV_FUZZ_PLANTED:-}" ]; then
    fuzz -max_total_time="$seconds" -seed="${DV_FUZZ_SEED:-1}" "$@" \
        -artifact_prefix="$build/fuzz/" -print_final_stats=1 "$work/corpus"
    exit
fi
# The planted fault is not in the seeds: the fuzzer has to grow an input
# that reaches it. A fixed seed makes the run the same each time.
mkdir "$work/found"
if ! fuzz -runs=0 "$@" -artifact_prefix="$work/found/" "$work/corpus"; then
    echo "$target: a seed itself reaches the planted fault; the check shows nothing" >&2
    exit 1
fi
if fuzz -max_total_time="$seconds" -seed=1 "$@" -artifact_prefix="$work/found/" \
    -print_final_stats=1 "$work/corpus"; then
    echo "$target: the planted fault was not found in $seconds seconds" >&2
    exit 1
fi
if ! ls "$work"/found/crash-* >/dev/null 2>&1; then
    echo "$target: the run failed without finding the planted fault" >&2
    exit 1
fi
echo "$target: the planted fault found"
