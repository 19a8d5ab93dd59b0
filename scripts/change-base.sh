#!/bin/sh
# Prints the commit a change is measured from: $DV_FORMAT_BASE when set,
# else where the branch left origin/main or main, else the last commit.
# Prints nothing without git or without any base (a shallow clone of one
# commit, an exported tree).
cd "$(dirname "$0")/.." || exit 2
git rev-parse --git-dir >/dev/null 2>&1 || exit 0
for candidate in "${DV_FORMAT_BASE:-}" origin/main main; do
    [ -n "$candidate" ] || continue
    git rev-parse --verify -q "$candidate^{commit}" >/dev/null || continue
    fork=$(git merge-base HEAD "$candidate" 2>/dev/null) || continue
    if [ "$fork" != "$(git rev-parse HEAD)" ]; then
        echo "$fork"
        exit 0
    fi
done
if git rev-parse --verify -q HEAD~1 >/dev/null; then
    git rev-parse HEAD~1
fi
