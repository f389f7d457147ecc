#!/usr/bin/env bash
# Lays out a project folder: the program file inside it, plus the demo data the first time.
#   make-demo.sh <program file> <project folder>
set -euo pipefail
cd "$(dirname "$0")/.."
program=$1
target=$2
if [ ! -d "$target" ]; then
  mkdir -p "$target"
  cp -a demo/. "$target/"
  find "$target" -name .gitattributes -delete
  # The area folders the program and the site expect, even when empty.
  mkdir -p "$target"/{daten,basis,download,galerie,extern,newsletter/anhang,newsletter/adressen}
fi
cp "$program" "$target/"
