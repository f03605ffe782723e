#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Quillop needs, and nothing when all of
# them are present already. Used by `make run` and `make test`; safe to run again.
set -euo pipefail

packages=(
  # Toolchain and build
  g++ cmake ninja-build ccache pkg-config make git
  # Tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # The reference that the halftone benchmark compares Floyd–Steinberg against
  imagemagick
  # Platform layer: Qt and coroutines
  qt6-base-dev qt6-base-dev-tools qcoro-qt6-dev
  # The window manager hints and window shapes of the desktop pins, word of a compositor starting or stopping,
  # and the display a paste reads the clipboard on
  libxcb1-dev libxcb-shape0-dev libxcb-xfixes0-dev libx11-dev
  # Rendering: PNG rows, PDF pages, HEIC pictures, system fonts
  libpng-dev libpoppler-qt6-dev libheif-dev libfontconfig-dev libfreetype-dev
  # The Terminus bitmap faces, converted to BDF at build time; Comic Neue for the paint editor's faces
  xfonts-terminus pcf2bdf fonts-comic-neue
  # The sans faces the paint editor's Chicago and Geneva strikes are made from at build time, and its fallback face
  fonts-dejavu-core
  # Bonjour and the keyring
  libavahi-client-dev libsecret-1-dev
  # Real peers that the tests talk to: IPP clients, raster producers, Bonjour, D-Bus services, MQTT, TLS
  cups-ipp-utils cups-client cups ghostscript poppler-utils avahi-daemon avahi-utils dbus mosquitto mosquitto-clients openssl
  gnome-keyring python3-dbusmock curl libimage-exiftool-perl xvfb xauth iproute2 util-linux
  # Windows under a real X server: window facts and grabs (xwininfo, xprop; xwd), real input, a compositor, a tray
  x11-utils x11-apps xdotool xcompmgr trayer
  # Input that the X server itself spaces in time (XTest's delay), for gestures that depend on their timing
  libxcb-xtest0-dev
  # Another program's clipboard, pasted from
  xclip
  # The installed launcher entry is checked as desktops read it
  desktop-file-utils
  # Stacks of a hung test before it is stopped
  gdb
  # Load tests of the HTTP server
  wrk
  # The CPU load that scripts/stress-tests.sh runs the tests beside
  stress-ng
)

# The paint editor's display faces that Debian does not package: OFL font packages from the npm registry (with
# the machine's Node.js and npm), pinned, installed without running any package script into node_modules/ at the
# top of the tree (ignored by git), and fetched only when one is missing.
display_faces() {
  local root faces=() face
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  for face in anton bangers pacifico unifrakturmaguntia alfa-slab-one; do
    if [ ! -f "$root/node_modules/@fontsource/$face/files/$face-latin-400-normal.woff2" ]; then
      faces+=("@fontsource/$face@5.3.0")
    fi
  done
  if [ ${#faces[@]} -gt 0 ]; then
    if ! command -v npm >/dev/null; then
      # A machine without Node.js gets Debian's; one that has its own keeps it (the two conflict).
      apt_install nodejs npm
    fi
    echo "Installing display faces: ${faces[*]}"
    npm install --prefix "$root" --no-save --no-package-lock --ignore-scripts --no-audit --no-fund "${faces[@]}"
  fi
}

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
updated=""
apt_install() {
  echo "Installing: $*"
  export DEBIAN_FRONTEND=noninteractive
  if [ -z "$updated" ]; then
    $sudo apt-get update -q
    updated=yes
  fi
  $sudo apt-get install -y -q --no-install-recommends "$@"
}

missing=()
for p in "${packages[@]}"; do
  # "install ok installed" is the only state in which a package is really there.
  if [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" != "install ok installed" ]; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  apt_install "${missing[@]}"
fi
display_faces
