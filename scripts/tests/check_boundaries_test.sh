#!/bin/sh
# check-boundaries.sh over small trees of its own: a clean one passes, and
# each planted breach, one per rule and one per way of writing a call, fails
# it with that rule's reason and names the planted file.
set -u
check="$(cd "$(dirname "$0")/.." && pwd)/check-boundaries.sh"
. "$(dirname "$0")/testlib.sh"

# A tree that keeps every rule: a program header with its guard, a view
# file through its host, a reader that runs nothing.
clean() {
    rm -rf "$work/tree"
    mkdir -p "$work/tree/app/frames/src" "$work/tree/app/view/src" "$work/tree/kernel/src" \
        "$work/tree/readers/r/src" "$work/tree/platform/src"
    printf '#pragma once\n' >"$work/tree/app/frames/src/VcProgramOnly.h"
    printf '#pragma once\n#include "VcProgramOnly.h"\n' >"$work/tree/app/frames/src/VcMainFrame.h"
    printf '#include "VcMainFrame.h"\n' >"$work/tree/app/frames/src/VcMainFrame.cpp"
    printf '#include "VcViewHost.h"\nvoid Draw(Host& h) { h.Redraw(); }\n' \
        >"$work/tree/app/view/src/VcView.cpp"
    printf '// a comment may name fork() and std::system("x")\nint Run(P& p) { return p.system(1) + q->fork(); }\n' \
        >"$work/tree/readers/r/src/Entry.cpp"
    printf '#include <unistd.h>\nint Start() { return ::fork(); }\n' >"$work/tree/platform/src/Run.cpp"
}

clean
out=$(sh "$check" "$work/tree" 2>&1) || fail "a clean tree fails: $out"

frames="only the frame and application classes include this header"
plant app/view/src/VcViewPrint.cpp '#include "VcMainFrame.h"' "$frames"
plant app/frames/src/VcStatusBar.cpp '#include "VcApp.h"' "$frames"
plant app/view/src/VcViewMeasure.cpp 'VcMainFrame* frame = nullptr;' "through its host"
plant app/view/src/VcViewTools.cpp 'auto* app = VcGetApp();' "through its host"
plant app/frames/src/VcToolBar.h '#pragma once' "includes VcProgramOnly.h"
plant kernel/src/VcGL.cpp 'EGLDisplay d = eglGetDisplay(nullptr);' "EGL belongs to platform/"
plant kernel/src/VcGL.h '#include <EGL/egl.h>' "EGL belongs to platform/"
processes="processes and signals belong to platform/"
for call in 'fork();' '::fork();' 'vfork();' 'std::system("rm x");' 'system("rm x");' \
    '::execvp(argv[0], argv);' 'execl("/bin/sh", "sh", nullptr);' 'posix_spawnp(&pid, f, 0, 0, a, e);' \
    'FILE* p = popen("ls", "r");' '::waitpid(pid, &s, 0);' 'sigaction(SIGINT, &a, nullptr);' \
    'signal(SIGPIPE, SIG_IGN);' 'std::raise(SIGTERM);' 'kill(pid, 9);'; do
    plant readers/r/src/Entry.cpp "int Run() { $call }" "$processes"
done
plant readers/r/src/Draw.cpp '#include <QImage>' "Qt belongs to platform/"
plant kernel/src/VcView.cpp '#include <QtWidgets/QWidget>' "Qt belongs to platform/"

[ "$failures" -eq 0 ] && echo "every planted breach fails the check"
[ "$failures" -eq 0 ]
