#!/usr/bin/env bash
# Installs what is missing, builds the program (only the program and what it needs; tests and
# benchmarks are test.sh's), lays out the demo project folder demo-run/ (first time only) and
# starts the program on it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh program
scripts/build.sh vellumora
scripts/make-demo.sh build/src/app/vellumora demo-run
exec demo-run/vellumora
