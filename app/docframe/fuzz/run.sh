#!/bin/sh
# Runs the libFuzzer build of one of the document frame's targets (from a build
# folder configured with clang and -DDV_FUZZ=ON) for a fixed time, seeded
# with the inputs kept beside it: the file-open preview's pictures
# (preview/) or zip packages (package/). A crash, a leak or an input that
# takes more than 10 seconds fails the run and leaves the input in
# BUILD_DIR/fuzz.
# Usage: run.sh BUILD_DIR SECONDS preview|package
set -eu
here=$(cd "$(dirname "$0")" && pwd)
kit=$here/../../../tools/testkit/fuzz/run-fuzzer.sh
case ${3:-} in
preview) exec "$kit" dravelin_preview_fuzz "$1" "$2" -- "$here"/preview/* ;;
package) exec "$kit" dravelin_package_fuzz "$1" "$2" -- "$here"/package/* ;;
*)
    echo "usage: run.sh BUILD_DIR SECONDS preview|package" >&2
    exit 2
    ;;
esac
