#!/bin/sh
# The layering rules a compiler does not check, by grep over the sources:
# - every file of the program and of the document frame but the frame and
#   application classes reaches the application and the frames through the
#   hosts (the view's, the frame's): it includes none of their headers; the
#   view library (app/view) does not even name them, nor does the document
#   frame (app/docframe) name the application; the program's headers are the
#   program's alone (the view, the document frame, the control and the
#   libraries under them include none), every header of the program carries
#   the guard that keeps the others from compiling against it, and every
#   header of the document frame the one that keeps the view from it;
# - EGL, and starting processes or handling signals, happen in platform/
#   only; Qt appears only in platform/ and the program's own UI classes
#   (app/view, app/frames); tests are free to use all of them.
# Prints each breach and fails when there is one.
set -u
root=${1:-$(dirname "$0")/..}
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

# The package opening the program and the control share, and the frames'
# own docking bars, work on the frames as their classes do. The control is
# a client of the document frame's public headers, as of the view's.
frame_owners='^(app/frames/src/((VcApp|VcOpenFiles|VcMainFrame|VcTestOptions)\.(cpp|h)|main\.cpp)|app/docframe/(src|include/dravelin_docframe)/(VcChildFrame|VgPackageOpen|VcWorkspaceBar|VcControlBars)\.(cpp|h)):'
search '#include "(dravelin_docframe/)?(VcApp|VcMainFrame|VcChildFrame)\.h"' app/frames app/docframe \
    app/view | grep -vE "$frame_owners" |
    report "only the frame and application classes include this header" && status=1
search 'VcGetApp\(|VcChildFrame|VcMainFrame' app/view |
    report "the view reaches its frame and the application through its host" && status=1
search 'VcGetApp\(|(^|[^_[:alnum:]])VcApp([^_[:alnum:]]|$)|VcMainFrame' app/docframe |
    report "the document frame reaches the application through its frame host" && status=1
program_headers=$(for header in app/frames/src/*.h; do
    [ -e "$header" ] && basename "$header" .h
done | paste -sd '|' -)
if [ -n "$program_headers" ]; then
    search "#include \"([^\"]*/)?($program_headers)\\.h\"" app/view app/docframe app/control \
        app/handlerkit app/conference |
        report "the program's headers are the program's alone" && status=1
fi
for header in app/frames/src/*.h; do
    [ -e "$header" ] || continue
    [ "$header" = app/frames/src/VcProgramOnly.h ] && continue
    grep -q '^#include "VcProgramOnly.h"' "$header" ||
        echo "$header:1:"
done | report "every header of the program includes VcProgramOnly.h, so the view cannot" && status=1
for header in app/docframe/include/dravelin_docframe/*.h; do
    [ -e "$header" ] || continue
    [ "$header" = app/docframe/include/dravelin_docframe/VcDocFrameOnly.h ] && continue
    grep -q '^#include "VcDocFrameOnly.h"' "$header" ||
        echo "$header:1:"
done | report "every header of the document frame includes VcDocFrameOnly.h, so the view cannot" &&
    status=1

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

[ "$status" -eq 0 ] && echo "layers kept"
exit "$status"
