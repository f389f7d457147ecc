#!/usr/bin/env bash
# Installs the Debian packages that are missing for one purpose:
#   install-deps.sh program   what building and running the program needs (run.sh)
#   install-deps.sh tests     that, and what the tests need: the FTP test server, a private X
#                             display with a window manager, zip and unzip (test.sh)
#   install-deps.sh bench     that, and the tools the benchmarks compare against: lftp, vsftpd,
#                             ImageMagick, curl. vsftpd is only ever started by the publishing
#                             benchmark itself, on a loopback port; the system service the
#                             package brings is neither started nor enabled.
set -euo pipefail

purpose=${1:-program}
program=(
  build-essential cmake ninja-build pkg-config libgl-dev
  qt6-base-dev qt6-webengine-dev qt6-webchannel-dev qt6-translations-l10n
  libcurl4-openssl-dev libzip-dev libsodium-dev fonts-dejavu-core
)
tests=(python3-pyftpdlib xvfb openbox zip unzip)
bench=(lftp vsftpd imagemagick curl)

case "$purpose" in
  program) packages=("${program[@]}") ;;
  tests) packages=("${program[@]}" "${tests[@]}") ;;
  bench) packages=("${program[@]}" "${tests[@]}" "${bench[@]}") ;;
  *) echo "usage: $0 [program|tests|bench]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"

# No package installed here may start a service (vsftpd would otherwise listen on port 21):
# Debian's maintainer scripts ask policy-rc.d first.
policy=/usr/sbin/policy-rc.d
own_policy=""
if [ ! -e "$policy" ]; then
  printf '#!/bin/sh\nexit 101\n' | $sudo tee "$policy" >/dev/null
  $sudo chmod 755 "$policy"
  own_policy=1
fi
cleanup() { [ -n "$own_policy" ] && $sudo rm -f "$policy"; }
trap cleanup EXIT

$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"

if [[ " ${missing[*]} " == *" vsftpd "* ]]; then
  if command -v systemctl >/dev/null && [ -d /run/systemd/system ]; then
    $sudo systemctl disable --now vsftpd >/dev/null 2>&1 || true
  fi
  $sudo update-rc.d vsftpd disable >/dev/null 2>&1 || true
fi
