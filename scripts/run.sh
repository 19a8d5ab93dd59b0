#!/bin/sh
# Sets up the machine, builds, and runs the main job on the shipped sample.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh build
exec build/bin/dvhost type samples/bracket.igs
