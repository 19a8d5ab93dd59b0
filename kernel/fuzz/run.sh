#!/bin/sh
# Runs the libFuzzer build of one of the viewer's own files' targets (from a
# build folder configured with clang and -DDV_FUZZ=ON) for a fixed time,
# seeded with the files kept beside it, which the program wrote: the
# settings file (settings/), the assembly list (assembly/) or a .dvm
# document's body (dvm/, meshed and drawn). A crash, a leak or an input
# that takes more than 10 seconds (60 for the .dvm body, which draws) fails
# the run and leaves the input in BUILD_DIR/fuzz.
# Usage: run.sh BUILD_DIR SECONDS settings|assembly|dvm
set -eu
here=$(cd "$(dirname "$0")" && pwd)
kit=$here/../../tools/testkit/fuzz/run-fuzzer.sh
case ${3:-} in
settings) exec "$kit" corvane_settings_fuzz "$1" "$2" --max-len 8192 -- "$here"/settings/*.ini ;;
assembly) exec "$kit" corvane_assembly_fuzz "$1" "$2" --max-len 8192 -- "$here"/assembly/*.dvs ;;
dvm)
    export DV_FUZZ_PAST=1
    exec "$kit" corvane_dvm_fuzz "$1" "$2" -- "$here"/dvm/*
    ;;
*)
    echo "usage: run.sh BUILD_DIR SECONDS settings|assembly|dvm" >&2
    exit 2
    ;;
esac
