#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (offscreen, some also on a private Xvfb;
# FTP and HTTP on loopback).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh tests
scripts/build.sh
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"
cd build
ctest --output-on-failure -j"$(nproc)"
