#!/bin/sh
# dvhost with web pages and office documents, as a user runs it:
#   documents-test.sh DVHOST FOLDER CASE
# CASE type: the office documents' extensions name the office-document
# reader (plug-in 59) where LibreOffice is installed; page: a page with a
# picture of its own, a script and parts on a server is drawn, its script
# does not run and the server is never asked; odt: a text document written
# by LibreOffice draws its first page.
set -u
dvhost=$1
dir=$2/dvhost-documents-$3-$$
rm -rf "$dir" && mkdir -p "$dir" || exit 1
fail() { echo "$3: $1 (exit $2)"; cat "$dir/err" 2>/dev/null; exit 1; }
need() {
    command -v "$1" >/dev/null 2>&1 && return 0
    echo "$1 is not installed: nothing checked"
    [ "${DV_REQUIRE_PEERS:-}" = 1 ] && exit 1
    exit 77
}
export QT_QPA_PLATFORM=offscreen
# Pixels of a picture: "red green ink" counts (ink: grey to black, not the
# mid grey around a page).
colours() {
    convert "$1" -depth 8 txt:- | awk -F'[(),]' 'NR > 1 {
        r = $3 + 0; g = $4 + 0; b = $5 + 0
        if (r > 200 && g < 60 && b < 60) red++
        else if (g > 200 && r < 60 && b < 60) green++
        else if (r < 200 && g < 200 && b < 200 && (r < 118 || r > 138)) dark++
    } END { print red + 0, green + 0, dark + 0 }'
}

case $3 in
type)
    need soffice
    for ext in doc docx odt xls xlsx ods ppt pptx odp; do
        : > "$dir/a.$ext"
        out=$("$dvhost" type "$dir/a.$ext" 2> "$dir/err") || fail "no type" $? "a.$ext"
        case $out in
        *" plugin=59") ;;
        *) fail "typed as '$out', not for the office-document reader" 0 "a.$ext" ;;
        esac
    done ;;
page)
    need convert
    # A server on the loopback that counts who asks it.
    /usr/bin/python3 - "$dir/port" "$dir/asked" <<'EOF' &
import socket, sys
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen()
open(sys.argv[1], "w").write(str(s.getsockname()[1]))
n = 0
while True:
    c, _ = s.accept()
    n += 1
    open(sys.argv[2], "w").write(str(n))
    c.close()
EOF
    server=$!
    trap 'kill $server 2>/dev/null' EXIT
    for _ in $(seq 100); do [ -s "$dir/port" ] && break; sleep 0.1; done
    remote=http://127.0.0.1:$(cat "$dir/port")
    convert -size 240x160 xc:red "$dir/red.png" || fail "no picture for the page" $? page
    cat > "$dir/page.html" <<EOF
<html><head><title>A page</title><link rel=stylesheet href="$remote/style.css"></head>
<body style="background:white"><h1>A page</h1><img src="red.png"><img src="$remote/remote.png">
<script>document.body.style.background = "rgb(0,255,0)"; new Image().src = "$remote/script.png";</script>
</body></html>
EOF
    (cd "$dir" && "$dvhost" draw page.html out.png > out 2> err) || fail "not drawn" $? page
    grep -q '^drawn=out.png display=window mode=0 size=800x600$' "$dir/out" ||
        fail "unexpected line: $(cat "$dir/out")" 0 page
    set -- $(colours "$dir/out.png")
    [ "$1" -ge 38000 ] || fail "the page's own picture is not drawn ($1 red pixels)" 0 page
    [ "$2" -eq 0 ] || fail "the page's script ran ($2 green pixels)" 0 page
    [ ! -e "$dir/asked" ] || fail "the server was asked $(cat "$dir/asked") times" 0 page ;;
odt)
    need soffice
    need convert
    printf 'A letter\n\nWritten by the office suite for the viewer.\n' > "$dir/letter.txt"
    soffice --headless --norestore "-env:UserInstallation=file://$dir/profile" \
        --convert-to odt --outdir "$dir" "$dir/letter.txt" > "$dir/err" 2>&1 ||
        fail "LibreOffice did not write the document" $? odt
    "$dvhost" draw "$dir/letter.odt" "$dir/page.png" > "$dir/out" 2> "$dir/err" ||
        fail "not drawn" $? odt
    grep -q '^drawn=.*page.png display=window mode=0 ' "$dir/out" ||
        fail "unexpected line: $(cat "$dir/out")" 0 odt
    # The page is white with the letter's text on it.
    set -- $(colours "$dir/page.png")
    [ "$3" -ge 100 ] || fail "no text on the first page ($3 pixels of ink)" 0 odt
    white=$(convert "$dir/page.png" -fill black +opaque white -fill white -opaque white \
        -format '%[fx:int(mean*w*h)]' info:)
    [ "$white" -ge 100000 ] || fail "no white page ($white white pixels)" 0 odt ;;
*)
    echo "unknown case $3"
    exit 2 ;;
esac
rm -rf "$dir"
