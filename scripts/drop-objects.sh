#!/bin/sh
# Frees a build folder's intermediate files once its programs are linked:
# object files and precompiled headers. The programs, libraries and test
# lists stay, so its tests still run; a later build of it compiles again.
# Usage: drop-objects.sh BUILD_DIR
set -eu
dir=${1:?usage: drop-objects.sh BUILD_DIR}
[ -f "$dir/CMakeCache.txt" ] || {
    echo "drop-objects.sh: $dir is not a build folder" >&2
    exit 2
}
before=$(du -sm "$dir" | cut -f1)
find "$dir" -type f \( -name '*.o' -o -name '*.gch' -o -name '*.pch' \) -delete
after=$(du -sm "$dir" | cut -f1)
echo "drop-objects.sh: $dir ${before} MB -> ${after} MB"
