#!/usr/bin/env bash
# Builds Tallivox and starts it on this desktop.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    cat >&2 <<'MSG'
Tallivox is a desktop program and there is no display here (neither DISPLAY nor WAYLAND_DISPLAY is set).
Run it from a desktop session, or give it a virtual display:
    xvfb-run -a tools/run.sh
MSG
    exit 1
fi

tools/build.sh

data_dir=${TALLIVOX_DATA_DIR:-$HOME/.local/share/Tallivox-run}
mkdir -p "$data_dir"
# Until the built-in demo exists, every connection goes to a closed loopback port: the program never reaches the
# real marketplace from here.
echo "Starting Tallivox with its data in $data_dir; all connections go to a closed port on 127.0.0.1."
exec build/bin/tallivox --data-dir "$data_dir" --connect-to "::127.0.0.1:9" "$@"
