#!/bin/sh
# A world compressed with gzip opens through `dvhost load` as the plain one
# does, named .wrl.gz, .wrz or with no extension at all.
# Usage: gzip-load-test.sh DVHOST WORK_DIR FILE.wrl...
set -eu
dvhost=$1
work=$2/worldscan-gzip-$$
shift 2
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
status=0
for f in "$@"; do
    name=$(basename "$f" .wrl)
    plain=$("$dvhost" load "$f")
    echo "$name: $plain"
    case "$plain" in
    *" entities=0 "*|result=[!0]*)
        echo "  the plain world does not open" >&2
        status=1
        continue ;;
    esac
    for copy in "$name.wrl.gz" "$name.wrz" "$name"; do
        gzip -c "$f" > "$work/$copy"
        got=$("$dvhost" load "$work/$copy") || true
        if [ "$got" != "$plain" ]; then
            echo "  $copy: $got" >&2
            status=1
        fi
    done
done
exit $status
