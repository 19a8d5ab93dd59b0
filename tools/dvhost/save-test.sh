#!/bin/sh
# dvhost save through the kernel tests' reader plug-in (served under the IGES
# reader's id from the tests' module folder):
#   save-test.sh DVHOST FOLDER CASE TEST-MODULE-FOLDER
set -u
dvhost=$1
modules=$4
dir=$2/dvhost-save-$3-$$
rm -rf "$dir" && mkdir -p "$dir" || exit 1
printf 'box 0 0 0 10 20 30\nbox -5 0 0 1 1 1\n' > "$dir/in.igs"
run() { "$dvhost" --modules "$modules" --plugin 11=dvtest_reader.dll save "$@" 2> "$dir/err"; }
fail() { echo "$3: $1 (exit $2)"; cat "$dir/err"; exit 1; }

case $3 in
igs)
    run "$dir/in.igs" "$dir/out.igs" || fail "IGES not written" $? igs
    # Start, global, two directory pairs, parameters and the terminate line.
    tail -n 1 "$dir/out.igs" | grep -q '^S      3G      [0-9]D      4P      2 .*T      1$' ||
        fail "unexpected terminate line" 0 igs ;;
dvm)
    run "$dir/in.igs" "$dir/out.dvm" || fail "dvm not written" $? dvm
    head -c 47 "$dir/out.dvm" | grep -q '^Dravelin 3D File Format by Dravelin4.0 ver 0.50$' ||
        fail "no dvm header" 0 dvm ;;
dxf)
    # A loaded model has no section lines yet.
    run "$dir/in.igs" "$dir/out.dxf" && fail "DXF without section lines" 0 dxf
    grep -q "The model holds no section lines." "$dir/err" || fail "no message" 1 dxf
    [ ! -e "$dir/out.dxf" ] || fail "file left behind" 1 dxf ;;
unwritable)
    run "$dir/in.igs" "$dir/none/out.igs" && fail "wrote into a missing folder" 0 unwritable
    grep -q "The output file cannot be created." "$dir/err" || fail "no message" 1 unwritable ;;
extension)
    run "$dir/in.igs" "$dir/out.txt"
    [ $? -eq 2 ] || fail "unknown extension accepted" $? extension
    grep -q "extension must be" "$dir/err" || fail "no message" 2 extension ;;
sameoutput)
    # The output may not be the input, under its own name or another.
    cp "$dir/in.igs" "$dir/keep.igs"
    ln -s in.igs "$dir/link.igs"
    for out in "$dir/in.igs" "$dir/./in.igs" "$dir/link.igs"; do
        run "$dir/in.igs" "$out"
        [ $? -eq 2 ] || fail "wrote over its input as $out" $? sameoutput
        grep -q "is the input file" "$dir/err" || fail "no message" 2 sameoutput
        "$dvhost" draw "$dir/in.igs" "$out" 2> "$dir/err"
        [ $? -eq 2 ] || fail "drew over its input as $out" $? sameoutput
        cmp -s "$dir/in.igs" "$dir/keep.igs" || fail "the input changed" 2 sameoutput
    done ;;
pluginpath)
    # A plug-in is a bare library name: a folder in it is refused, with
    # either separator.
    for spec in '11=../dvtest_reader.dll' '11=..\dvtest_reader.dll' '11=sub\x.dll'; do
        "$dvhost" --plugin "$spec" load "$dir/in.igs" 2> "$dir/err"
        [ $? -eq 2 ] || fail "took $spec" $? pluginpath
        grep -q "bad plug-in" "$dir/err" || fail "no message for $spec" 2 pluginpath
    done ;;
noplugin)
    "$dvhost" save "$dir/in.igs" "$dir/out.igs" 2> "$dir/err" && fail "saved without a reader" 0 noplugin
    grep -q "cannot load" "$dir/err" || fail "no message" 1 noplugin ;;
*)
    echo "unknown case $3"; exit 1 ;;
esac
rm -rf "$dir"
