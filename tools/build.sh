#!/usr/bin/env bash
# Configures and builds Tallivox in build/ (Release unless BUILD_TYPE says otherwise), tests included.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" -DBUILD_TESTING=ON "$@" >/dev/null
cmake --build "$build_dir"
