#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo use. Quick when all is present.
# Extra groups on request: "fuzz" (clang and libFuzzer), "designer" (Qt Designer, a window manager,
# input and screen tools, for trying the plugin under Xvfb), "profile" (heaptrack and valgrind).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config dpkg-dev file doxygen lintian
  qt6-base-dev qt6-declarative-dev qt6-tools-dev libgl-dev libqt6sql6-sqlite
  qt6-declarative-dev-tools qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript
  qml6-module-qtquick qml6-module-qtquick-window qml6-module-qtquick-templates qml6-module-qtquick-controls
  qml6-module-qtquick-layouts qml6-module-qtquick-localstorage qml6-module-qttest
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core
  xvfb xauth dbus dbus-x11 at-spi2-core python3 python3-gi python3-pyatspi gir1.2-atspi-2.0
  orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng
)
for group in "$@"; do
  case "$group" in
    fuzz) packages+=(clang-14 libclang-rt-14-dev) ;;
    designer) packages+=(designer-qt6 qt6-tools-dev-tools openbox x11-utils imagemagick xdotool) ;;
    profile) packages+=(heaptrack valgrind) ;;
    *) echo "setup.sh: unknown group \"$group\"" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
echo "Installing: ${missing[*]}"
"${sudo[@]}" "${apt[@]}" update -qq
"${sudo[@]}" "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
