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
  # Rendering: PNG rows, PDF pages, HEIC pictures, system fonts
  libpng-dev libpoppler-qt6-dev libheif-dev libfontconfig-dev libfreetype-dev
  # The Terminus bitmap faces, converted to BDF at build time; Comic Neue for the paint editor's faces
  xfonts-terminus pcf2bdf fonts-comic-neue
  # Bonjour and the keyring
  libavahi-client-dev libsecret-1-dev
  # Real peers that the tests talk to: IPP clients, raster producers, Bonjour, D-Bus services, MQTT, TLS
  cups-ipp-utils cups-client cups ghostscript poppler-utils avahi-daemon avahi-utils dbus mosquitto mosquitto-clients openssl
  gnome-keyring python3-dbusmock curl libimage-exiftool-perl xvfb xauth iproute2 util-linux
)

missing=()
for p in "${packages[@]}"; do
  # "install ok installed" is the only state in which a package is really there.
  if [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" != "install ok installed" ]; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
