#!/usr/bin/env bash
# Configures and builds Tallivox, tests included, with a preset of CMakePresets.json: release (build/, the default),
# debug-sanitize (build-asan/) or benchmark (build-bench/). Further arguments go to the configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
preset=${PRESET:-release}
cmake --preset "$preset" "$@" >/dev/null
cmake --build --preset "$preset"
