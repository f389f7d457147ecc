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
if [ ${#missing[@]} -eq 0 ] && [ "$purpose" != bench ]; then
  exit 0
fi

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

# No package installed here may start a service (vsftpd would otherwise listen on port 21):
# Debian's maintainer scripts ask policy-rc.d first.
policy=/usr/sbin/policy-rc.d
own_policy=""
if [ ! -e "$policy" ]; then
  printf '#!/bin/sh\nexit 101\n' | $sudo tee "$policy" >/dev/null
  $sudo chmod 755 "$policy"
  own_policy=1
fi
cleanup() { if [ -n "$own_policy" ]; then $sudo rm -f "$policy"; fi; }
trap cleanup EXIT

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Also where vsftpd came earlier (an older version of this script installed it with the
# tests), or where a policy of the machine let it start.
if [ "$purpose" = bench ]; then
  if command -v systemctl >/dev/null && [ -d /run/systemd/system ]; then
    $sudo systemctl disable --now vsftpd >/dev/null 2>&1 || true
  fi
  $sudo service vsftpd stop >/dev/null 2>&1 || true
  $sudo update-rc.d vsftpd disable >/dev/null 2>&1 || true
fi
