#!/bin/sh
# check-boundaries.sh over small trees of its own: a clean one passes, and
# each planted breach, one per rule and one per way of writing a call, fails
# it with that rule's reason and names the planted file.
set -u
check="$(cd "$(dirname "$0")/.." && pwd)/check-boundaries.sh"
. "$(dirname "$0")/testlib.sh"

# A tree that keeps every rule: a program header with its guard, a
# document frame header with its own, the control's frame on the document
# frame's, a view file through its host, a reader that runs nothing and has
# its file layer (the template needs none), a test that runs a program
# through the platform's runner.
clean() {
    rm -rf "$work/tree"
    mkdir -p "$work/tree/app/frames/src" "$work/tree/app/view/src" "$work/tree/kernel/src" \
        "$work/tree/readers/r/src" "$work/tree/readers/r/fuzz" "$work/tree/readers/_template/src" \
        "$work/tree/platform/src" "$work/tree/app/docframe/src" \
        "$work/tree/app/docframe/include/dravelin_docframe" "$work/tree/app/control/src"
    printf '#pragma once\n' >"$work/tree/app/frames/src/VcProgramOnly.h"
    printf '#pragma once\n#include "VcProgramOnly.h"\n' >"$work/tree/app/frames/src/VcMainFrame.h"
    printf '#include "VcMainFrame.h"\n' >"$work/tree/app/frames/src/VcMainFrame.cpp"
    docframe=$work/tree/app/docframe/include/dravelin_docframe
    printf '#pragma once\n' >"$docframe/VcDocFrameOnly.h"
    printf '#pragma once\n#include "VcDocFrameOnly.h"\n' >"$docframe/VcChildFrame.h"
    printf '#include "dravelin_docframe/VcChildFrame.h"\nvoid Close(VcFrameHost* h);\n' \
        >"$work/tree/app/docframe/src/VcChildFrame.cpp"
    printf '#pragma once\n' >"$work/tree/app/control/src/VcControlPrivate.h"
    printf '#pragma once\n#include "VcControlPrivate.h"\n#include "dravelin_docframe/VcChildFrame.h"\n' \
        >"$work/tree/app/control/src/VcControlFrame.h"
    printf '#pragma once\n' >"$work/tree/app/view/src/VcViewPrivate.h"
    printf '#pragma once\n#include "VcViewPrivate.h"\n' >"$work/tree/app/view/src/VcEHNavigate.h"
    printf '#include "VcViewHost.h"\nvoid Draw(Host& h) { h.Redraw(); }\n%s\n' \
        'bool Pan(VcEHDB& t, int n) { return t.GetActiveEHType() == VD_EH_PAN && n == 4; }' \
        >"$work/tree/app/view/src/VcView.cpp"
    printf '// a comment may name fork() and std::system("x")\nint Run(P& p) { return p.system(1) + q->fork(); }\n' \
        >"$work/tree/readers/r/src/Entry.cpp"
    printf '#include <unistd.h>\nint Start() { return ::fork(); }\n' >"$work/tree/platform/src/Run.cpp"
    mkdir -p "$work/tree/readers/r/tests" "$work/tree/readers/r/rfile/include/rfile" \
        "$work/tree/readers/r/rfile/src" "$work/tree/readers/_template"
    printf 'dv_reader_plugin(r\n    ID 1\n    FILE_LAYER rfile)\ntarget_link_libraries(rfile PUBLIC ZLIB::ZLIB\n    dvplatform) # outside libraries and the platform\n' \
        >"$work/tree/readers/r/CMakeLists.txt"
    printf '#pragma once\n#include <zlib.h>\n#include "rfile/RRecords.h"\n#include "dvplatform/DvImplode.h"\n' \
        >"$work/tree/readers/r/rfile/src/RParser.cpp"
    printf '#pragma once\n' >"$work/tree/readers/r/rfile/include/rfile/RRecords.h"
    # Codes by name; numbers beside them that are no codes, also in a switch
    # over a call whose words hold a code's name; a test may still compare
    # numbers.
    printf '%s\n' 'bool Drawn(VcFile* d, int n) {' \
        '    if (d->fileType == VD_DOC_DWG && n == 3 && d->GetFileType() != VD_DOC_DXF)' \
        '        return true; // not fileType == 32' \
        '    const char* s = "fileType == 32";' \
        '    switch (d->entList->GetHead()->GetEntType()) {' \
        '    case VD_LINE_TYPE:' \
        '        return true;' \
        '    }' \
        '    switch (n) {' \
        '    case 3:' \
        '        return d->dimKind != VD_KIND_2D;' \
        '    }' \
        '    const short t = d->fileType;' \
        '    switch (Open(d->path)) {' \
        '    case 2:' \
        '        return t == VD_DOC_DWG;' \
        '    }' \
        '    return false;' \
        '}' >"$work/tree/kernel/src/VcDraw.cpp"
    mkdir -p "$work/tree/kernel/tests"
    printf 'bool T(VcFile* d) { return d->fileType == 32; }\n' >"$work/tree/kernel/tests/DrawTest.cpp"
    # The reader's timed fuzz run, as CI lists it (with arguments and as a
    # run past the load), and a comment of its CMake file naming the kernel.
    printf '#!/bin/sh\n' >"$work/tree/readers/r/fuzz/run.sh"
    mkdir -p "$work/tree/scripts"
    printf '%s\n' 'FUZZ_TARGETS="' 'r_fuzz' '"' 'FUZZ_RUNS="' 'readers/r/rfile/fuzz/run.sh' \
        'readers/r/fuzz/run.sh dgn' 'past:readers/r/fuzz/run.sh' '"' >"$work/tree/scripts/test.sh"
    printf '# corvane comes through the kit\n' >>"$work/tree/readers/r/CMakeLists.txt"
    printf '// not std::system("x")\nbool Run(P& p) { return dvp::RunProgram({"gzip"}) && p.system(1); }\n' \
        >"$work/tree/readers/r/tests/RunTest.cpp"
}

clean
out=$(sh "$check" "$work/tree" 2>&1) || fail "a clean tree fails: $out"

frames="only the frame and application classes include this header"
plant app/view/src/VcViewPrint.cpp '#include "VcMainFrame.h"' "$frames"
plant app/frames/src/VcStatusBar.cpp '#include "VcApp.h"' "$frames"
plant app/view/src/VcViewMeasure.cpp 'VcMainFrame* frame = nullptr;' "through its host"
plant app/view/src/VcViewTools.cpp 'auto* app = VcGetApp();' "through its host"
plant app/frames/src/VcToolBar.h '#pragma once' "includes VcProgramOnly.h"
plant app/docframe/src/VcPanes.cpp '#include "dravelin_docframe/VcChildFrame.h"' "$frames"
plant app/docframe/src/VcPanes.cpp 'auto* app = VcGetApp();' "through its frame host"
plant app/docframe/src/VcProgressWnd.cpp 'VcApp* app = nullptr;' "through its frame host"
alone="the program's headers are the program's alone"
plant app/control/src/DravelinX.cpp '#include "VcMainFrame.h"' "$alone"
plant app/control/src/DravelinX.cpp '#include "../../frames/src/VcMainFrame.h"' "$alone"
plant app/docframe/src/VcPanes.cpp '#include "VcMainFrame.h"' "$alone"
plant app/docframe/include/dravelin_docframe/VcPanes.h '#pragma once' "includes VcDocFrameOnly.h"
plant app/view/src/VcSectionDlg.h '#pragma once' "includes VcViewPrivate.h"
plant app/docframe/src/VcModelListDlg.h '#pragma once
#include "VcDocFrameOnly.h"' "includes VcDocFramePrivate.h"
plant app/control/src/VcControlKeys.h '#pragma once
#include "VcViewPrivate.h"' "includes VcControlPrivate.h"
plant app/control/include/dravelin_control/DravelinX.h '#pragma once' "includes VcControlOnly.h"
plant kernel/src/VcGL.cpp 'EGLDisplay d = eglGetDisplay(nullptr);' "EGL belongs to platform/"
plant kernel/src/VcGL.h '#include <EGL/egl.h>' "EGL belongs to platform/"
processes="processes and signals belong to platform/"
for call in 'fork();' '::fork();' 'vfork();' 'std::system("rm x");' 'system("rm x");' \
    '::execvp(argv[0], argv);' 'execl("/bin/sh", "sh", nullptr);' 'posix_spawnp(&pid, f, 0, 0, a, e);' \
    'FILE* p = popen("ls", "r");' '::waitpid(pid, &s, 0);' 'sigaction(SIGINT, &a, nullptr);' \
    'signal(SIGPIPE, SIG_IGN);' 'std::raise(SIGTERM);' 'kill(pid, 9);'; do
    plant readers/r/src/Entry.cpp "int Run() { $call }" "$processes"
done
for call in 'std::system("gzip -c a > b");' 'FILE* p = popen("ls", "r");'; do
    plant drafting/database/model/tests/LoadSaveTest.cpp "int Run() { $call }" "process runner"
done
layer="a reader names its file layer (FILE_LAYER) and holds it"
plant readers/r2/CMakeLists.txt 'dv_reader_plugin(r2 ID 2 LINKS flatwork)' "$layer"
plant readers/r2/CMakeLists.txt 'dv_reader_plugin(r2 ID 2 FILE_LAYER r2file)' "$layer"
links="a file layer links nothing of this project but the platform"
plant readers/r/CMakeLists.txt 'target_link_libraries(rfile PUBLIC corvane)' "$links"
plant readers/r/CMakeLists.txt 'target_link_libraries(rfile PRIVATE PkgConfig::X
    flatwork)' "$links"
plant readers/r/rfile/src/RParser.cpp '#include "corvane/VgReaderKit.h"' \
    "a file layer includes no other library's header but the platform's"
plant readers/r/rfile/include/rfile/RRecords.h '  #  include "flatwork/VcLine.h"' \
    "a file layer includes no other library's header but the platform's"
codes="document types, kinds, entity codes and handler types are compared by name"
plant kernel/src/VcFile.cpp 'bool Watermark(VcFile* f) { return f->fileType == 32; }' "$codes"
plant readers/r/src/Entry.cpp 'bool Kind(VcModel& m) { return 4 != m.dimKind; }' "$codes"
plant readers/r/src/Entry.cpp 'if (e.GetEntType() >= 340) x();' "$codes"
plant readers/r/src/Entry.cpp 'const bool ok = type != VD_DOC_MEDIA && type != 37;' "$codes"
plant readers/r/src/Entry.cpp 'short t = model.fileType;
bool Paged() { return t == 66 || t == 49; }' "$codes"
plant readers/r/src/Entry.cpp 'short t = VgGetFileType(path, &plugin, 0);
if (t < 0) return;' "$codes"
plant app/view/src/VcViewType.cpp 'bool T(VcFile* d) { return d->fileType == 32; }' "$codes"
plant app/docframe/src/VcPanes.cpp 'if (type == VD_DOC_HTML || type == 49) return;' "$codes"
plant app/view/src/VcView.cpp 'bool Sel(VcEHDB& t) { return t.GetActiveEHType() == 30; }' "$codes"
plant app/docframe/src/VcEntityTree.cpp 'const short type = v->handlers.GetActiveEHType();
if (type >= 18 && type <= 23) return;' "$codes"
plant app/view/src/VcEHNavigate.cpp 'if (db->GetReservedEHType() != 0) return;' "$codes"
plant app/view/src/VcViewStatus.cpp 'switch (ehType) {
case 12:
    break;
}' "$codes"
plant app/control/src/VcControlFrame.cpp 'switch (e->GetEntType()) {
case 30:
    break;
}' "$codes"
plant readers/r/src/Entry.cpp 'switch (doc->fileType) {
case VD_DOC_DWG:
    break;
case 32: {
    break;
}
}' "$codes"
plant readers/r/src/Draw.cpp '#include <QImage>' "Qt belongs to platform/"
plant kernel/src/VcView.cpp '#include <QtWidgets/QWidget>' "Qt belongs to platform/"
# A reader without fuzz targets, a new one and one whose fuzz/ is gone, each
# fails the tree naming the reader.
fuzz="every reader has a fuzz/ folder"
for reader in newreader r; do
    clean
    mkdir -p "$work/tree/readers/$reader/src"
    rm -rf "$work/tree/readers/$reader/fuzz"
    out=$(sh "$check" "$work/tree" 2>&1) && fail "readers/$reader without fuzz/ passes"
    printf '%s\n' "$out" | grep -F "readers/$reader:" | grep -qF "$fuzz" ||
        fail "readers/$reader without fuzz/ fails, but not for \"$fuzz\": $out"
done
# A reader's fuzz/ that holds no run CI makes: seeds only, a run script that
# scripts/test.sh does not list (or lists in another list, or only for the
# file layer).
ran="a reader's fuzz/ holds a run of a target CI runs"
for case in seeds unlisted other-list layer-only; do
    clean
    case $case in
    seeds)
        rm "$work/tree/readers/r/fuzz/run.sh"
        mkdir -p "$work/tree/readers/r/fuzz/seeds"
        touch "$work/tree/readers/r/fuzz/seeds/a.dgn"
        ;;
    unlisted) sed -i '/^\(past:\)\{0,1\}readers\/r\/fuzz/d' "$work/tree/scripts/test.sh" ;;
    other-list)
        sed -i '/^\(past:\)\{0,1\}readers\/r\/fuzz/d' "$work/tree/scripts/test.sh"
        printf '%s\n' 'SAN_TARGETS="' 'readers/r/fuzz/run.sh' '"' >>"$work/tree/scripts/test.sh"
        ;;
    layer-only) sed -i 's/^\(past:\)\{0,1\}readers\/r\/fuzz\/run.sh.*/readers\/r\/rfile\/fuzz\/run.sh/' \
        "$work/tree/scripts/test.sh" ;;
    esac
    out=$(sh "$check" "$work/tree" 2>&1) && fail "readers/r with fuzz/ of no CI run ($case) passes"
    printf '%s\n' "$out" | grep -F "readers/r/fuzz:" | grep -qF "$ran" ||
        fail "readers/r with fuzz/ of no CI run ($case) fails, but not for \"$ran\": $out"
done
# The kernel through the reader kit only, whichever way a CMake file of the
# reader links it.
kit="a reader reaches the kernel only through the reader kit"
plant readers/r/CMakeLists.txt 'link_libraries(corvane)' "$kit"
plant readers/r/CMakeLists.txt 'link_libraries(flatwork)' "$kit"
plant readers/r/CMakeLists.txt 'target_link_libraries(r_objects PRIVATE corvane)' "$kit"
plant readers/r/CMakeLists.txt 'dv_fuzz_target(r_x_fuzz SOURCES fuzz/X.cpp
    LINKS r_objects corvane dvtestkit)' "$kit"
plant readers/r/rfile/fuzz/planted.cmake 'target_link_libraries(rfile_planted_fuzz PRIVATE
    corvane)' "$kit"
# Fuzz targets, like tests, may use what the program's layers may not.
clean
printf '#include <QtWidgets/QApplication>\n' >"$work/tree/readers/r/fuzz/Fuzz.cpp"
out=$(sh "$check" "$work/tree" 2>&1) || fail "a fuzz target with Qt fails: $out"

[ "$failures" -eq 0 ] && echo "every planted breach fails the check"
[ "$failures" -eq 0 ]
