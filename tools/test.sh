#!/usr/bin/env bash
# Builds Tallivox and runs every test (PRESET=debug-sanitize for the sanitizer build); further arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build.sh
ctest --preset "${PRESET:-release}" "$@"
