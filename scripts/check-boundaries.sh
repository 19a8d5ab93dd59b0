#!/bin/sh
# The layering rules a compiler does not check, by grep over the sources:
# - every file of the program but the frame and application classes (and
#   the control's frame, made from the program's) reaches
#   the application and the frames through the view's host: it includes none
#   of their headers; the view library (app/view) does not even name them,
#   and every header of the program carries the guard that keeps the view
#   from compiling against it;
# - EGL, and starting processes or handling signals, happen in platform/
#   only; Qt appears only in platform/ and the program's own UI classes
#   (app/view, app/frames); tests are free to use all of them;
# - each layer of the drafting database includes only its own headers, the
#   layers below it and what it links (check-pnstore-layers.sh).
# Prints each breach and fails when there is one.
set -u
root=${1:-$(dirname "$0")/..}
scripts=$(cd "$(dirname "$0")" && pwd)
cd "$root" || exit 2

# grep over the sources of the folders given (those that exist), tests,
# build folders and comment lines left out.
search() {
    pattern=$1
    shift
    dirs=""
    for d in "$@"; do
        [ -d "$d" ] && dirs="$dirs $d"
    done
    [ -n "$dirs" ] || return 0
    # shellcheck disable=SC2086
    grep -rnE --include='*.cpp' --include='*.h' --include='*.c' \
        --exclude-dir=tests --exclude-dir='build*' "$pattern" $dirs |
        grep -vE '^[^:]+:[0-9]+:[[:space:]]*//'
}

report() {
    # Each line read is a breach: file:line:text, then why.
    found=1
    while IFS= read -r line; do
        echo "$line: $1"
        found=0
    done
    return $found
}

status=0

# The embeddable control's frame is the program's frame made over; the
# package opening the program and the control share, and the frames' own
# docking bars, work on the frames as their classes do.
frame_owners='^(app/frames/src/((VcApp|VcOpenFiles|VgPackageOpen|VcMainFrame|VcChildFrame|VcWorkspaceBar|VcControlBars|VcProgressWnd|VcTestOptions)\.(cpp|h)|main\.cpp)|app/control/src/VcControlFrame\.(cpp|h)):'
search '#include "(VcApp|VcMainFrame|VcChildFrame)\.h"' app | grep -vE "$frame_owners" |
    report "only the frame and application classes include this header" && status=1
search 'VcGetApp\(|VcChildFrame|VcMainFrame' app/view |
    report "the view reaches its frame and the application through its host" && status=1
for header in app/frames/src/*.h; do
    [ -e "$header" ] || continue
    [ "$header" = app/frames/src/VcProgramOnly.h ] && continue
    grep -q '^#include "VcProgramOnly.h"' "$header" ||
        echo "$header:1:"
done | report "every header of the program includes VcProgramOnly.h, so the view cannot" && status=1

others="app kernel entities nurbs drafting readers markup vrml tools"
# shellcheck disable=SC2086
search '#include <EGL/|(^|[^_[:alnum:]])egl[A-Z][[:alnum:]]*[[:space:]]*\(' $others |
    report "EGL belongs to platform/" && status=1
# A call of the C library's own, written plainly, from the global namespace
# (::fork) or from std (std::system); members and other namespaces' names
# are not these.
process='(^|[^.>:_[:alnum:]])((std)?::)?((fork|vfork|execv|execve|execvp|execvpe|execl|execlp|execle|posix_spawnp?|popen|waitpid|sigaction|sigaltstack|system)[[:space:]]*\(|signal[[:space:]]*\([[:space:]]*SIG|raise[[:space:]]*\([[:space:]]*(SIG|sig)|kill[[:space:]]*\([[:space:]]*(getpid|pid|[0-9-]))'
# shellcheck disable=SC2086
search "$process" $others | report "processes and signals belong to platform/" && status=1
search '#include <Q' app/handlerkit kernel entities nurbs drafting readers markup vrml tools |
    report "Qt belongs to platform/ and the program's UI classes" && status=1

# The drafting database's layers: each includes only itself and below.
if [ -d drafting/database ] && ! sh "$scripts/check-pnstore-layers.sh" .; then
    status=1
fi

[ "$status" -eq 0 ] && echo "layers kept"
exit "$status"
