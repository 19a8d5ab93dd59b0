#!/bin/sh
# The control stands beside the program: its library defines nothing of the
# program's application object, main frame or command line (which would come
# with linking the program's library).
# Usage: program-free.sh LIBRARY
set -u
lib=$1
[ -f "$lib" ] || { echo "program-free: $lib is missing" >&2; exit 2; }
symbols=$(nm -C --defined-only "$lib") || { echo "program-free: nm cannot read $lib" >&2; exit 2; }
status=0
for class in VcApp VcMainFrame VcCommandLine; do
    count=$(printf '%s\n' "$symbols" | grep -c " $class::")
    if [ "$count" -ne 0 ]; then
        echo "$lib defines $count members of $class"
        status=1
    fi
done
[ "$status" -eq 0 ] && echo "$lib holds nothing of the program"
exit "$status"
