#!/usr/bin/env bash
# Installs the Debian packages that a purpose needs and the machine lacks: "run" (build and start
# the monitor) or "test" (build and pass every test, also under the sanitizers and the fuzzer).
# Uses sudo when not root; where neither is at hand, says in one line what to install and how,
# and ends with status 1.
set -euo pipefail

run_packages=(
    cmake g++ make pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-tools-dev-tools qt6-translations-l10n
    qt6-qpa-plugins
    libgl-dev libxcb1-dev libxcb-randr0-dev libxcb-shape0-dev fonts-liberation2 fonts-dejavu-core
)
test_packages=(
    xvfb xauth openbox xdotool wmctrl x11-utils x11-xserver-utils imagemagick python3
    desktop-file-utils appstream libbenchmark-dev dpkg-dev file lintian libglib2.0-bin
    dbus-daemon at-spi2-core python3-pyatspi
    clang-14 libclang-rt-14-dev llvm-14 clang-format
    weston xwayland metacity xfwm4 mutter kwin-x11 kwin-style-breeze kwin-wayland icewm fluxbox
    strace libgtk-3-bin dex exo-utils kde-cli-tools python3-xlib
    build-essential debhelper faketime debootstrap
    xfce4-panel marco mate-panel mate-settings-daemon-common cinnamon gnome-shell budgie-core
    enlightenment i3-wm awesome jwm lxqt-panel sway grim
)
# "bench" adds what bench/ measures with to the tests' packages.
bench_packages=(x11-apps libxcb-damage0-dev libxcb-record0-dev valgrind conky-std)

case "${1:-run}" in
    run) wanted=("${run_packages[@]}") ;;
    test) wanted=("${run_packages[@]}" "${test_packages[@]}") ;;
    bench) wanted=("${run_packages[@]}" "${test_packages[@]}" "${bench_packages[@]}") ;;
    *) echo "usage: $0 run|test|bench" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ $status == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
if [[ $(id -u) -ne 0 ]]; then
    if ! command -v sudo >/dev/null 2>&1; then
        echo "Missing Debian packages, and neither root nor sudo to install them: as root run" \
            "\"apt-get install ${missing[*]}\" (su -), or install sudo, then run this again." >&2
        exit 1
    fi
    sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
