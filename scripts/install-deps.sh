#!/usr/bin/env bash
# Installs every Debian package the build, the player and the tests need; with the argument
# "fuzz" also what a fuzz campaign needs (./mirelo.sh fuzz).
# Idempotent: when all packages are present it returns without touching apt.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential g++ cmake ninja-build ccache pkg-config git clang-format lld
  # the test programs' compiler (see MIRELO_TEST_CLANG in cmake/Mirelo.cmake)
  clang
  # Qt 6
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-websockets-dev qt6-webchannel-dev
  qt6-webengine-dev qt6-svg-dev qt6-pdf-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  qt6-httpserver-dev libgl-dev libglx-dev
  # FFmpeg
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
  # libraries
  libssl-dev libopencolorio-dev libminizip-dev zlib1g-dev libopenexr-dev libimath-dev
  libturbojpeg0-dev libjpeg62-turbo-dev libtiff-dev libpng-dev libfreetype-dev
  fonts-noto-core fonts-noto-mono fonts-roboto-unhinted libsdl2-dev libglfw3-dev libcurl4-openssl-dev
  nlohmann-json3-dev rapidjson-dev pybind11-dev python3-dev libpython3.11-dev libyaml-dev python3-glad
  libpoppler-qt6-dev
  # Qt's own translations of its standard texts (buttons, dialogs) for the interface languages,
  # and the letters of the Chinese and Japanese interface
  qt6-translations-l10n fonts-noto-cjk
  # tools the tests use
  ffmpeg openimageio-tools imagemagick opencolorio-tools xvfb xauth libgl1-mesa-dri libxcb1-dev
  python3-botocore python3-websockets nodejs
  # the sound tests: a sound server of their own with a null sink, and its recorder (parec)
  pulseaudio pulseaudio-utils
  # the asset-service process test: the web sign-in page opens through xdg-open
  xdg-utils
  # the Flow process test's web sign-in: the test's authority in the new user's certificate store
  libnss3-tools
  # the session tests: "vexa.localhost" resolves to the loopback addresses, and an HTTP proxy
  libnss-myhostname tinyproxy
  unzip zip poppler-utils libgtest-dev libgmock-dev googletest libbenchmark-dev
  openssl vsftpd openssh-server
  # the secure key store is the desktop's Secret Service, through libsecret; its process test
  # starts a session bus and GNOME Keyring of its own
  libsecret-1-dev gnome-keyring libsecret-tools dbus-daemon dbus-bin
)

# A fuzz campaign: libFuzzer and clang's sanitizer run-time libraries, and the
# symbolizer that names the lines of a report (and that the sanitizers' suppressions match by).
if [ "${1:-}" = fuzz ]; then
  PACKAGES+=(libclang-rt-14-dev llvm)
fi

# Debian's npm comes apart from nodejs; a nodejs that carries its own npm needs none.
if ! command -v npm >/dev/null 2>&1; then PACKAGES+=(npm); fi

# The Azure blob emulator and its client library for the upload tests, pinned in tests/. They are
# installed once per lock file into a cache folder shared by every checkout on the machine (a CI
# run clones afresh each time, and installing the 462 packages takes a minute on 2 cores), and
# tests/node_modules links to it.
install_test_services() {
  local tests_dir lock_hash cache_root cache
  tests_dir="$(cd "$(dirname "$0")/../tests" && pwd)"
  if [ -d "$tests_dir/node_modules/azurite" ]; then
    return
  fi
  lock_hash=$(sha256sum "$tests_dir/package-lock.json" | cut -c1-16)
  cache_root=/var/cache/mirelo-npm
  if ! { mkdir -p "$cache_root" 2>/dev/null && [ -w "$cache_root" ]; }; then
    cache_root="$HOME/.cache/mirelo-npm"
    mkdir -p "$cache_root"
  fi
  cache="$cache_root/$lock_hash"
  if [ ! -d "$cache/node_modules/azurite" ]; then
    # Installed beside the cache entry and renamed into place, so a run beside this one never
    # finds half an installation.
    local scratch
    scratch=$(mktemp -d "$cache_root/.install.XXXXXX")
    cp "$tests_dir/package.json" "$tests_dir/package-lock.json" "$scratch/"
    (cd "$scratch" && npm ci --no-audit --no-fund --ignore-scripts --prefer-offline)
    if ! mv -T "$scratch" "$cache" 2>/dev/null; then
      rm -rf "$scratch"
    fi
  fi
  rm -rf "$tests_dir/node_modules"
  ln -s "$cache/node_modules" "$tests_dir/node_modules"
}

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  install_test_services
  exit 0
fi

echo "Installing ${#missing[@]} missing package(s): ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${PACKAGES[@]}"
install_test_services
