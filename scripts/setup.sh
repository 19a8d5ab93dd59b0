#!/bin/sh
# Installs the Debian packages the build, the tests and the benchmarks need.
# Run as root on a fresh machine; packages already present are skipped.
set -eu

PACKAGES="
cmake ninja-build ccache g++ pkg-config git
qt6-base-dev libqt6opengl6-dev libqt6svg6-dev
libegl-dev libgl-dev libglu1-mesa-dev libegl-mesa0 libgl1-mesa-dri
libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-nanum
zlib1g-dev libpng-dev libjpeg-dev libtiff-dev
libzip-dev libcurl4-openssl-dev
libcgal-dev libgmp-dev libmpfr-dev libpolyclipping-dev
libmozjs-102-dev libunwind-dev libgsf-1-dev
libgtest-dev libgmock-dev libbenchmark-dev
xvfb xauth poppler-utils python3-ezdxf
libocct-data-exchange-dev libocct-modeling-algorithms-dev occt-misc
zip unzip clang-format
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -z "$missing" ]; then
    echo "setup: all packages present"
    exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi

echo "setup: installing$missing"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
