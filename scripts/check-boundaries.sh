#!/bin/sh
# The layering rules a compiler does not check, by grep over the sources:
# - every file of the program and of the document frame but the frame and
#   application classes reaches the application and the frames through the
#   hosts (the view's, the frame's): it includes none of their headers; the
#   view library (app/view) does not even name them, nor does the document
#   frame (app/docframe) name the application; the program's headers are the
#   program's alone (the view, the document frame, the control and the
#   libraries under them include none), and every header carries its
#   folder's guard, which the compiler keeps by any path: the program's
#   open to the program only, the document frame's and the control's
#   public ones closed to the libraries under them, the private ones of
#   the view, the document frame and the control open to their own library
#   and its tests;
# - EGL, and starting processes or handling signals, happen in platform/
#   only; Qt appears only in platform/ and the program's own UI classes
#   (app/view, app/frames); tests and fuzz targets are free to use all of
#   them, but tests run programs through the platform's process runner, not
#   a shell;
# - every reader (a folder of readers/ but the template) has a fuzz/ folder
#   holding a timed run of a target that CI runs (a script of the folder
#   that scripts/test.sh lists in FUZZ_RUNS), and reaches the kernel only
#   through the reader kit (dv_reader_plugin): its CMake files link no
#   corvane and set no directory-wide link_libraries;
# - every reader has its file layer, which links nothing of this project but
#   the platform;
# - document types, kinds, entity codes and handler types are compared by
#   name;
# - each layer of the drafting database includes only its own headers, the
#   layers below it and what it links (check-pnstore-layers.sh).
# Prints each breach and fails when there is one.
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=${1:-$here/..}
cd "$root" || exit 2

# grep over the sources of the folders given (those that exist), tests,
# fuzz targets, build folders and comment lines left out.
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
        --exclude-dir=tests --exclude-dir=fuzz --exclude-dir='build*' "$pattern" $dirs |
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
# Each header of a folder includes the folder's guard, which keeps the
# compiler from reading it where it must not be read, by any path.
guarded() {
    folder=$1
    guard=$2
    for header in "$folder"/*.h; do
        [ -e "$header" ] || continue
        [ "$header" = "$folder/$guard" ] && continue
        grep -q "^#include \"$guard\"" "$header" || echo "$header:1:"
    done | report "every header of $folder includes $guard, $3"
}
guarded app/frames/src VcProgramOnly.h "so that only the program reads it" && status=1
guarded app/docframe/include/dravelin_docframe VcDocFrameOnly.h "so the view cannot" && status=1
guarded app/docframe/src VcDocFramePrivate.h "so that only the document frame reads it" && status=1
guarded app/view/src VcViewPrivate.h "so that only the view reads it" && status=1
guarded app/control/include/dravelin_control VcControlOnly.h "so the view and the document frame cannot" &&
    status=1
guarded app/control/src VcControlPrivate.h "so that only the control reads it" && status=1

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
# Tests run programs through the platform's process runner (dvp::RunProgram),
# never through a shell.
# shellcheck disable=SC2086
find $others platform -type d -name tests 2>/dev/null | sort | while IFS= read -r d; do
    grep -rnE --include='*.cpp' --include='*.h' '(^|[^.>:_[:alnum:]])((std)?::)?(system|popen)[[:space:]]*\(' "$d" |
        grep -vE '^[^:]+:[0-9]+:[[:space:]]*//'
done | report "tests run programs through the platform's process runner" && status=1
search '#include <Q' app/handlerkit kernel entities nurbs drafting readers markup vrml tools |
    report "Qt belongs to platform/ and the program's UI classes" && status=1

for reader in readers/*/; do
    [ -d "$reader" ] || continue
    [ "$reader" = readers/_template/ ] && continue
    [ -d "${reader}fuzz" ] || echo "${reader%/}:1:"
done | report "every reader has a fuzz/ folder (see readers/_template)" && status=1
# The fuzz runs CI makes: the scripts of FUZZ_RUNS in scripts/test.sh, one
# a line ("past:" and "planted:" runs, arguments left out).
fuzz_runs=$(awk '/^FUZZ_RUNS="/ { open = 1; next } open && /^"/ { open = 0 }
    open { sub(/^(past|planted):/, ""); print $1 }' scripts/test.sh 2>/dev/null | sort -u)
for reader in readers/*/; do
    [ -d "${reader}fuzz" ] || continue
    [ "$reader" = readers/_template/ ] && continue
    ran=""
    for script in "${reader}"fuzz/*.sh; do
        [ -f "$script" ] && printf '%s\n' "$fuzz_runs" | grep -qxF "$script" && ran=$script
    done
    [ -n "$ran" ] || echo "${reader}fuzz:1:"
done | report "a reader's fuzz/ holds a run of a target CI runs (a script scripts/test.sh lists in FUZZ_RUNS)" &&
    status=1
# The reader kit (dv_reader_plugin) links the kernel to the reader's
# objects; a reader's own CMake files name no corvane and link nothing to
# every target of their folder.
for reader in readers/*/; do
    [ -d "$reader" ] || continue
    find "$reader" \( -name CMakeLists.txt -o -name '*.cmake' \) -type f -not -path '*/build*'
done | sort | xargs -r awk '
    { text = $0; sub(/#.*/, "", text) }
    text ~ /(^|[^_[:alnum:]])(corvane([^_[:alnum:]]|$)|link_libraries[[:space:]]*[(])/ {
        print FILENAME ":" FNR ":" $0
    }' |
    report "a reader reaches the kernel only through the reader kit (dv_reader_plugin), never by linking corvane itself" &&
    status=1

# Every reader but the template has a file layer: the folder its
# CMakeLists.txt names with FILE_LAYER, holding include/<layer>/ and src/.
# The layer links nothing of this project but the platform (the outside
# libraries a format is read through, as imported targets, are its own) and
# includes no other library's header.
layers=$(for dir in readers/*/; do
    [ -d "$dir" ] || continue
    dir=${dir%/}
    [ "$dir" = readers/_template ] && continue
    layer=$(sed -nE 's/(^|.*[[:space:](])FILE_LAYER[[:space:]]+([[:alnum:]_]+).*/\2/p' \
        "$dir/CMakeLists.txt" 2>/dev/null | head -n 1)
    if [ -z "$layer" ]; then
        echo "missing $dir/CMakeLists.txt:1: names no FILE_LAYER"
    elif [ ! -d "$dir/$layer/include/$layer" ] || ! ls "$dir/$layer"/src/*.cpp >/dev/null 2>&1; then
        echo "missing $dir/CMakeLists.txt:1: FILE_LAYER $layer: $dir/$layer holds no include/$layer/ and src/*.cpp"
    else
        echo "layer $dir $layer"
    fi
done)
printf '%s\n' "$layers" | sed -n 's/^missing //p' |
    report "a reader names its file layer (FILE_LAYER) and holds it: include/<layer>/ and src/" &&
    status=1
printf '%s\n' "$layers" | while read -r kind dir layer; do
    [ "$kind" = layer ] || continue
    # The words of the calls that link the layer, but keywords and
    # imported targets.
    awk -v layer="$layer" -v file="$dir/CMakeLists.txt" '
        { text = $0; sub(/#.*/, "", text) }
        !open && text ~ "target_link_libraries[(][[:space:]]*" layer "([[:space:]]|$)" {
            open = 1; at = FNR; sub(/.*target_link_libraries[(][[:space:]]*[[:alnum:]_]+/, "", text)
        }
        open {
            done = sub(/[)].*/, "", text)
            n = split(text, words, /[[:space:]]+/)
            for (i = 1; i <= n; i++)
                if (words[i] != "" && words[i] !~ /::/ && words[i] !~ /^(PUBLIC|PRIVATE|INTERFACE)$/ &&
                    words[i] != "dvplatform")
                    print file ":" at ": " layer " links " words[i]
            if (done) open = 0
        }' "$dir/CMakeLists.txt"
done | report "a file layer links nothing of this project but the platform" && status=1
printf '%s\n' "$layers" | while read -r kind dir layer; do
    [ "$kind" = layer ] || continue
    grep -rnE --include='*.cpp' --include='*.h' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]+/' \
        "$dir/$layer/include" "$dir/$layer/src" |
        grep -vE "#[[:space:]]*include[[:space:]]*\"($layer|dvplatform)/"
done | report "a file layer includes no other library's header but the platform's" && status=1

# Document types, kinds, entity codes and handler types are compared by name
# (VD_DOC_..., VD_KIND_..., VD_..._TYPE, VD_EH_...), never as bare numbers (bare-codes.awk says how
# they are recognised).
named_codes="kernel entities nurbs markup vrml readers platform drafting tools bench app/conference
    app/handlerkit app/view app/docframe app/frames app/control"
# shellcheck disable=SC2086
for d in $named_codes; do
    [ -d "$d" ] && find "$d" \( -name '*.cpp' -o -name '*.h' \) -not -path '*/tests/*'
done | sort | xargs -r awk -f "$here/bare-codes.awk" |
    report "document types, kinds, entity codes and handler types are compared by name" && status=1

# The drafting database's layers: each includes only itself and below.
if [ -d drafting/database ] && ! sh "$here/check-pnstore-layers.sh" .; then
    status=1
fi

[ "$status" -eq 0 ] && echo "layers kept"
exit "$status"
