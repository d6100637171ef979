#!/usr/bin/env bash
# build.sh -- installs what is missing, builds, and starts the music disk or
# runs the tests.
#
#   ./build.sh run       build into build/ and start the disk from build/
#   ./build.sh test      build and run every test: plain, under ASan+UBSan,
#                        and the threaded tests under TSan; the web disk's in
#                        headless Chromium
#   ./build.sh package   build into build/ and make the packages there (cpack):
#                        korvite-musicdisk and korvite as .debs, and a
#                        .tar.gz of both; korvite's with the web runtime
#   ./build.sh packages  print the Debian packages the build needs
#
# run needs no WebAssembly toolchain (emscripten alone is some 800 MB): it
# builds the player and the tools without the web runtime. test and package
# install the toolchain and build the runtime as well.
set -euo pipefail
cd "$(dirname "$0")"

# What run needs; then what the web runtime and its tests add.
packages=(
    g++ make cmake ninja-build pkg-config
    libsdl2-dev libopenmpt-dev libpulse-dev pulseaudio pulseaudio-utils openmpt123
    libgtest-dev libgmock-dev libbenchmark-dev
    libgif-dev libjpeg62-turbo-dev libpng-dev zlib1g-dev libfreetype-dev
    fonts-dejavu-core fonts-dejavu-extra imagemagick dpkg-dev file groff-base lintian
    clang-14 libclang-rt-14-dev
    xvfb xauth xdotool openbox x11-apps x11-utils
    libsystemd-dev dbus playerctl
)
web_packages=(emscripten nodejs chromium)
# npm comes with some builds of nodejs, which then refuse Debian's own npm.
command -v npm >/dev/null || web_packages+=(npm)

install_missing() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return
    echo "build.sh: installing ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# build PRESET [cmake options...]
build() {
    cmake --preset "$1" "${@:2}" >/dev/null
    cmake --build --preset "$1"
}

run_tests() {
    local dir=$1
    shift
    ctest --test-dir "$dir" --output-on-failure --timeout 300 -j 2 "$@"
}

case "${1:-}" in
run)
    install_missing "${packages[@]}"
    build default -DKORVITE_WEB=OFF
    cd build
    exec ./musicdisk "${@:2}"
    ;;
test)
    install_missing "${packages[@]}" "${web_packages[@]}"
    build default -DKORVITE_WEB=ON
    run_tests build
    build asan
    run_tests build-asan
    build tsan
    run_tests build-tsan -L threads
    ;;
package)
    install_missing "${packages[@]}" "${web_packages[@]}"
    build default -DKORVITE_WEB=ON
    cd build
    cpack
    ;;
packages)
    echo "${packages[@]}" "${web_packages[@]}"
    ;;
*)
    echo "usage: ./build.sh run [switches] | test | package | packages" >&2
    exit 2
    ;;
esac
