#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, if any is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config libgl-dev
  qt6-base-dev qt6-webengine-dev qt6-webchannel-dev qt6-translations-l10n
  libcurl4-openssl-dev libzip-dev libsodium-dev
  python3-pyftpdlib fonts-dejavu-core
  xvfb x11-utils openbox
  zip unzip
  vsftpd lftp
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
# vsftpd is here for the publishing benchmark, which starts its own on a loopback port: the
# system's FTP service the package sets up is not wanted.
if [[ " ${missing[*]} " == *" vsftpd "* ]] && command -v systemctl >/dev/null && [ -d /run/systemd/system ]; then
  $sudo systemctl disable --now vsftpd >/dev/null 2>&1 || true
fi
