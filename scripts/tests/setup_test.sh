#!/bin/sh
# setup.sh with the system's commands replaced by stubs: it does nothing when
# everything is present, names what is missing and stops when it cannot
# install, and installs exactly the missing packages as root.
set -eu
setup="$(cd "$(dirname "$0")/.." && pwd)/setup.sh"
. "$(dirname "$0")/testlib.sh"

# stubs DIR MISSING_PACKAGE UID SUDO_WORKS LOCALE_PRESENT
stubs() {
    mkdir -p "$1"
    cat >"$1/dpkg-query" <<STUB
#!/bin/sh
for a; do last=\$a; done
[ "\$last" = "$2" ] && { echo "dpkg-query: no packages found matching \$last" >&2; exit 1; }
printf 'install ok installed'
STUB
    printf '#!/bin/sh\necho %s\n' "$3" >"$1/id"
    if [ "$4" = 1 ]; then
        printf '#!/bin/sh\n[ "$1" = -n ] && shift\nexec "$@"\n' >"$1/sudo"
    else
        printf '#!/bin/sh\necho "sudo: a password is required" >&2\nexit 1\n' >"$1/sudo"
    fi
    printf '#!/bin/sh\necho "apt-get $*" >>"%s/log"\n' "$work" >"$1/apt-get"
    if [ "$5" = 1 ]; then
        printf '#!/bin/sh\nprintf "C\\nC.utf8\\nde_DE.utf8\\nPOSIX\\n"\n' >"$1/locale"
    else
        printf '#!/bin/sh\nprintf "C\\nPOSIX\\n"\n' >"$1/locale"
    fi
    printf '#!/bin/sh\necho locale-gen >>"%s/log"\n' "$work" >"$1/locale-gen"
    chmod +x "$1"/*
}

# run NAME: runs setup.sh with the stubs of NAME; sets rc, out and err.
run() {
    : >"$work/log"
    rc=0
    PATH="$work/$1:/usr/bin:/bin" sh "$setup" >"$work/out" 2>"$work/err" || rc=$?
    out=$(cat "$work/out")
    err=$(cat "$work/err")
}

stubs "$work/complete" "" 1000 0 1
run complete
[ "$rc" -eq 0 ] || fail "everything present: exit $rc ($err)"
[ ! -s "$work/log" ] || fail "everything present: it ran $(cat "$work/log")"
case "$out" in *"all packages present"*) ;; *) fail "everything present: said '$out'" ;; esac

stubs "$work/user" libzip-dev 1000 0 1
run user
[ "$rc" -ne 0 ] || fail "missing package without root: it did not stop"
[ ! -s "$work/log" ] || fail "missing package without root: it ran $(cat "$work/log")"
case "$err" in *libzip-dev*root*) ;; *) fail "missing package without root: said '$err'" ;; esac

stubs "$work/nolocale" "" 1000 0 0
run nolocale
[ "$rc" -ne 0 ] || fail "missing locale without root: it did not stop"
case "$err" in *de_DE.UTF-8*) ;; *) fail "missing locale without root: said '$err'" ;; esac

stubs "$work/root" libzip-dev 0 0 1
run root
[ "$rc" -eq 0 ] || fail "missing package as root: exit $rc ($err)"
grep -q "install .*libzip-dev" "$work/log" || fail "missing package as root: log '$(cat "$work/log")'"
if grep "install" "$work/log" | grep -q "cmake"; then
    fail "missing package as root: it installed what was there"
fi

stubs "$work/sudo" libzip-dev 1000 1 1
run sudo
[ "$rc" -eq 0 ] || fail "missing package with sudo: exit $rc ($err)"
grep -q "install .*libzip-dev" "$work/log" || fail "missing package with sudo: log '$(cat "$work/log")'"

# Every name is a real package: dpkg never reports a virtual one installed.
# Checked where apt knows the archive (its lists may be absent in a bare image).
names=$(sed -n '/^PACKAGES="/,/^"/p' "$setup" | grep -v '"')
# shellcheck disable=SC2086
if command -v apt-cache >/dev/null 2>&1 &&
    apt-cache show --no-all-versions $names >"$work/known" 2>/dev/null ||
    grep -q "^Package: cmake$" "$work/known" 2>/dev/null; then
    for p in $names; do
        grep -q "^Package: $p\$" "$work/known" || fail "$p is not a real package"
    done
fi

[ "$failures" -eq 0 ]
