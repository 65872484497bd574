#!/usr/bin/env bash
# Builds Tallivox and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build.sh
cd "${BUILD_DIR:-build}"
ctest --output-on-failure --timeout 600 -j2
