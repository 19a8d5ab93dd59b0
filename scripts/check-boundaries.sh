#!/bin/sh
# The layering rules a compiler does not check, by grep over the sources:
# - the view and every other file of the program but the frame and
#   application classes reach the application and the frames only through
#   the view's host: they include none of their headers;
# - EGL, and starting processes or handling signals, happen in platform/
#   only; Qt appears only in platform/ and the program's own UI classes
#   (app/src); tests are free to use all of them.
# Prints each breach and fails when there is one.
set -u
root=${1:-$(dirname "$0")/..}
cd "$root" || exit 2
status=0

sources() {
    find "$@" \( -name build -o -name 'build-*' -o -name tests \) -prune -o \
        -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print 2>/dev/null
}

breach() {
    echo "$1"
    status=1
}

# Lines of a file that match, comments left out.
matching() {
    grep -nE "$1" "$2" | grep -vE '^[0-9]+:[[:space:]]*//'
}

# 1. The frame and application headers.
frame_owners='^app/src/(VcApp|VcOpenFiles|VcMainFrame|VcChildFrame|VcWorkspaceBar|VcProgressWnd|VcTestOptions)\.(cpp|h)$|^app/src/main\.cpp$'
for f in $(sources app); do
    echo "$f" | grep -qE "$frame_owners" && continue
    matching '#include "(VcApp|VcMainFrame|VcChildFrame)\.h"' "$f" | while read -r line; do
        breach "$f:$line: only the frame and application classes include this header"
    done | grep . && status=1
done
for f in $(sources app/src | grep -E '^app/src/(VcView|VcEHNavigate)'); do
    matching 'VcGetApp\(|VcChildFrame|VcMainFrame' "$f" | while read -r line; do
        echo "$f:$line: the view reaches its frame and the application through its host"
    done | grep . && status=1
done

# 2. EGL, processes and signals outside platform/.
process='(^|[^.>:_[:alnum:]])(fork|vfork|execv|execve|execvp|execvpe|execl|execlp|execle|posix_spawnp?|popen|system|waitpid|sigaction|signal|raise|kill|sigaltstack)[[:space:]]*\('
for f in $(sources app kernel entities nurbs drafting readers markup vrml tools); do
    matching '#include <EGL/|(^|[^_[:alnum:]])egl[A-Z][[:alnum:]]*[[:space:]]*\(' "$f" | while read -r line; do
        echo "$f:$line: EGL belongs to platform/"
    done | grep . && status=1
    matching "$process" "$f" | while read -r line; do
        echo "$f:$line: processes and signals belong to platform/"
    done | grep . && status=1
done

# 3. Qt outside platform/ and the program's UI classes.
for f in $(sources app/handlers kernel entities nurbs drafting readers markup vrml tools); do
    matching '#include <Q|#include <Qt' "$f" | while read -r line; do
        echo "$f:$line: Qt belongs to platform/ and the program's UI classes"
    done | grep . && status=1
done

[ "$status" -eq 0 ] && echo "layers kept"
exit "$status"
