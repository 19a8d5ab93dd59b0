#!/bin/sh
# The layers of the drafting database (drafting/database/<layer>/, lowest
# first): every #include in a layer's sources, headers, tests and fuzz
# targets names one of its own headers, a public header of a layer below it
# (pnstore/...), a library the layer links, or the standard library and the
# C library. Tests and fuzz targets may also name the shared test support
# (testsupport/), the test headers of the layers below and the libraries the
# tests link. The shared fuzz targets, the test support and the tests of the
# whole library sit above all layers. Every header of a layer includes the
# layer's guard first (Pn<Layer>Layer.h in include/pnstore, Pn<Layer>Private.h
# in src), which keeps the compiler from reading it in a lower layer or, for
# a private one, anywhere but its own layer and the tests. Prints each
# breach and fails when there is one.
set -u
root=${1:-$(dirname "$0")/..}
cd "$root" || exit 2
db=drafting/database
[ -d "$db" ] || {
    echo "check-pnstore-layers: no $db" >&2
    exit 2
}

# The order of drafting/database/CMakeLists.txt (pnstore_layers).
layers="archive host core tables system display fonts entities model interaction dimensions"
# What each layer links besides the layers below it (pnstore_links_<layer>):
# the first part of an included path, or a header's name. dvplatform and
# pnshape are public: the layers above see them too.
libs="archive=dvplatform host=pnshape system=dvpaint,fontconfig
display=dvgl,dvpaint,GL,clipper.hpp,CGAL fonts=dvpaint,GL,ft2build.h
entities=dvpaint,GL,ft2build.h,tiffio.h,gsf model=dvpaint,GL,gsf,zlib.h,jpeglib.h,tiffio.h
interaction=dvgl,dvpaint,GL,zlib.h"
public="dvplatform pnshape"
# What the test programs link besides their layers.
tests="gtest gmock dvtestkit dvgl dvpaint GL ft2build.h gsf zlib.h QtGui QtCore"
# The C and POSIX headers the layers use.
clib="sys unistd.h fcntl.h strings.h dlfcn.h link.h iconv.h"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Every header with the layer and the kind of folder that holds it.
for layer in $layers; do
    for kind in include/pnstore src tests; do
        [ -d "$db/$layer/$kind" ] || continue
        find "$db/$layer/$kind" -maxdepth 1 -name '*.h' | sed "s|.*/|${kind%%/*} $layer |"
    done
done >"$work/headers"
find "$db/testsupport" -maxdepth 1 -name '*.h' | sed 's|.*/|support - |' >>"$work/headers"
for layer in $layers; do
    [ -d "$db/$layer" ] || continue
    grep -rn '^[[:space:]]*#[[:space:]]*include' "$db/$layer" --include='*.cpp' --include='*.h' |
        sed "s|^|$layer |"
done >"$work/includes"

# The guards.
guards=0
for layer in $layers; do
    name=Pn$(printf '%s' "$layer" | cut -c1 | tr '[:lower:]' '[:upper:]')$(printf '%s' "$layer" | cut -c2-)
    for kind in include/pnstore src; do
        guard=${name}Layer.h
        [ "$kind" = src ] && guard=${name}Private.h
        for header in "$db/$layer/$kind"/*.h; do
            [ -f "$header" ] || continue
            [ "$header" = "$db/$layer/$kind/$guard" ] && continue
            if [ ! -f "$db/$layer/$kind/$guard" ]; then
                echo "$header:1: $db/$layer/$kind holds no $guard, the guard its headers include"
                guards=1
            elif ! grep -q "^#include \"$guard\"" "$header"; then
                echo "$header:1: includes no \"$guard\", the guard that keeps it in its layer"
                guards=1
            fi
        done
    done
done

awk -v layers="$layers" -v libs="$libs" -v public="$public" -v tests="$tests" -v clib="$clib" \
    -v db="$db" '
function listed(w, list, n, a, i) {
    n = split(list, a, " ")
    for (i = 1; i <= n; ++i)
        if (a[i] == w)
            return 1
    return 0
}
# A path with "." and ".." parts taken out.
function normal(p, n, a, out, k, i) {
    n = split(p, a, "/")
    k = 0
    for (i = 1; i <= n; ++i) {
        if (a[i] == "." || a[i] == "")
            continue
        if (a[i] == ".." && k > 0 && out[k] != "..")
            --k
        else
            out[++k] = a[i]
    }
    p = ""
    for (i = 1; i <= k; ++i)
        p = p (i > 1 ? "/" : "") out[i]
    return p
}
function breach(where, text, why) {
    print where ": " text ": " why
    bad = 1
}
BEGIN {
    n = split(layers, order, " ")
    for (i = 1; i <= n; ++i)
        rank[order[i]] = i
    m = split(libs, entries, /[ \n]+/)
    for (i = 1; i <= m; ++i) {
        split(entries[i], kv, "=")
        gsub(",", " ", kv[2])
        own[kv[1]] = kv[2]
    }
}
FILENAME ~ /headers$/ {
    if ($1 == "include")
        pub[$3] = $2
    else if ($1 == "src")
        src[$2 "/" $3] = 1
    else if ($1 == "tests")
        tst[$2 "/" $3] = 1
    else
        support[$3] = 1
    next
}
{
    layer = $1
    line = substr($0, length(layer) + 2)
    split(line, part, ":")
    file = part[1]
    where = part[1] ":" part[2]
    text = substr(line, length(part[1]) + length(part[2]) + 3)
    target = text
    sub(/^[ \t]*#[ \t]*include[ \t]*/, "", target)
    sub(/[ \t]*(\/\/.*)?$/, "", target)
    test = file ~ ("^" db "/" layer "/(tests|fuzz)/")
    dir = file
    sub(/\/[^\/]*$/, "", dir)
    mine = own[layer] " " public
    if (target ~ /^"pnstore\//) {
        name = substr(target, 10, length(target) - 10)
        if (name == "pnstore_export.h")
            next
        if (!(name in pub))
            breach(where, text, "no layer holds this header")
        else if (rank[pub[name]] > rank[layer])
            breach(where, text, "a header of the " pub[name] " layer, above " layer)
    } else if (target ~ /^"/) {
        path = substr(target, 2, length(target) - 2)
        if (path ~ /^\.\.?\//) {
            to = normal(dir "/" path)
            ok = 0
            for (i = 1; i <= rank[layer]; ++i)
                if (index(to, db "/" order[i] "/") == 1)
                    ok = 1
            if (test && index(to, db "/testsupport/") == 1)
                ok = 1
            if (!ok)
                breach(where, text, "a path out of the layers up to " layer)
        } else if (path ~ /\//) {
            lib = path
            sub(/\/.*/, "", lib)
            if (!listed(lib, mine) && !(test && listed(lib, tests)))
                breach(where, text, lib " is not linked by the " layer " layer")
        } else if (!listed(path, mine)) {
            ok = (dir "/" path) in seen || system("test -f \"" dir "/" path "\"") == 0
            if (!ok && !test)
                ok = (layer "/" path) in src
            if (!ok && test) {
                for (i = 1; i <= rank[layer]; ++i)
                    if ((order[i] "/" path) in src || (order[i] "/" path) in tst)
                        ok = 1
                if (path in support)
                    ok = 1
            }
            if (ok)
                seen[dir "/" path] = 1
            else
                breach(where, text, "not a header of the " layer " layer or below")
        }
    } else if (target ~ /^</) {
        name = substr(target, 2, length(target) - 2)
        first = name
        sub(/\/.*/, "", first)
        if (first != name || name ~ /\.(h|hpp)$/) {
            if (!listed(first, mine " " clib) && !(test && listed(first, tests)))
                breach(where, text, first " is not linked by the " layer " layer")
        }
    } else if (!listed("ft2build.h", mine) && !(test && listed("ft2build.h", tests))) {
        breach(where, text, "a header named by a macro of a library the " layer " layer does not link")
    }
}
END {
    exit bad
}' "$work/headers" "$work/includes"
status=$?
[ "$guards" -eq 0 ] || status=1

[ "$status" -eq 0 ] && echo "drafting database layers kept"
exit "$status"
