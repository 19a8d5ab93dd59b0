#!/bin/sh
# Installs the Debian packages the build, the tests and the benchmarks need,
# and the comma-decimal locale the writers' tests run under. When everything
# is present it does nothing; what is missing is installed as root (or
# through sudo without a password), and otherwise named before it stops.
set -eu

# Real package names only: dpkg knows no virtual ones, so a virtual name
# would count as missing on every run.
PACKAGES="
cmake ninja-build ccache g++ pkg-config git clang-format clang
qt6-base-dev libqt6opengl6-dev qt6-svg-dev
qt6-webengine-dev qt6-pdf-dev
libreoffice-core-nogui libreoffice-writer-nogui libreoffice-calc-nogui libreoffice-impress-nogui
libegl-dev libgl-dev libglu1-mesa-dev libegl-mesa0 libgl1-mesa-dri
libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-liberation2 fonts-nanum fonts-ipafont-gothic fonts-unfonts-core
zlib1g-dev libpng-dev libjpeg-dev libtiff-dev libtiff-tools libpoppler-cpp-dev libsane-dev libsane1
libzip-dev libcurl4-openssl-dev
libcgal-dev libgmp-dev libmpfr-dev libpolyclipping-dev
libmozjs-102-dev libunwind-dev libgsf-1-dev libgsf-bin libwmf-dev
libgtest-dev libgmock-dev libbenchmark-dev
xvfb xauth poppler-utils python3-ezdxf python3-shapely libjpeg-turbo-progs imagemagick
libocct-data-exchange-dev libocct-modeling-algorithms-dev occt-misc
assimp-utils admesh view3dscene gerbv gdal-bin libwmf-bin fonts-urw-base35 hp2xx
libgif-dev clang-tidy
freecad-common
zip unzip locales clang-format
python3-pyftpdlib python3-openssl openssl
clang libclang-rt-14-dev
libvncserver-dev libldap-dev slapd ldap-utils
dbus-daemon dbus-bin libglib2.0-bin
libxcb1-dev
at-spi2-core
"
LOCALE_NAME="de_DE.UTF-8"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

have_locale() {
    locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'
}
need_locale=0
if ! have_locale; then
    need_locale=1
fi

if [ -z "$missing" ] && [ "$need_locale" -eq 0 ]; then
    echo "setup: all packages present"
    exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    SUDO="sudo -n"
else
    if [ -n "$missing" ]; then
        echo "setup: missing packages:$missing" >&2
    fi
    if [ "$need_locale" -eq 1 ]; then
        echo "setup: missing locale: $LOCALE_NAME" >&2
    fi
    echo "setup: installing needs root; run this script as root, or with sudo" >&2
    exit 1
fi

if [ -n "$missing" ]; then
    echo "setup: installing$missing"
    $SUDO apt-get update -qq
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
fi

if ! have_locale; then
    echo "setup: generating the locale $LOCALE_NAME"
    $SUDO sed -i "s/^# *\($LOCALE_NAME UTF-8\)/\1/" /etc/locale.gen
    grep -q "^$LOCALE_NAME UTF-8" /etc/locale.gen ||
        echo "$LOCALE_NAME UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
    $SUDO locale-gen
    if ! have_locale; then
        echo "setup: the locale $LOCALE_NAME could not be made" >&2
        exit 1
    fi
fi
