#!/bin/sh
# Pictures the main frame with a model open under a virtual X display and
# leaves the picture at the path given (in the build folder), for a person
# to look at. Usage: screenshot.sh <application directory> <picture.png>
# <the tests' module folder>
set -eu
APP_DIR=$1
OUT=$2
MODULES=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config"
mkdir -m 700 "$work/run"
# A wire box with a roof, in the lines the tests' reader reads.
model="$work/housing.igs"
cat >"$model" <<'MODEL'
line 0 0 0 100 0 0
line 100 0 0 100 60 0
line 100 60 0 0 60 0
line 0 60 0 0 0 0
line 0 0 40 100 0 40
line 100 0 40 100 60 40
line 100 60 40 0 60 40
line 0 60 40 0 0 40
line 0 0 0 0 0 40
line 100 0 0 100 0 40
line 100 60 0 100 60 40
line 0 60 0 0 60 40
line 0 0 40 50 0 70
line 100 0 40 50 0 70
line 0 60 40 50 60 70
line 100 60 40 50 60 70
line 50 0 70 50 60 70
MODEL
mkdir -p "$(dirname "$OUT")"
rm -f "$OUT"
env DRAVELIN_TEST_OPTIONS=1 DRAVELIN_TEST_MODULES="$MODULES" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" \
    QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1280x1024x24" "$APP_DIR/dravelin" \
    --test-plugin=11=dravelin_test_reader.dll --test-screenshot="$OUT" "$model"
test -s "$OUT"
echo "picture of the main frame: $OUT"
