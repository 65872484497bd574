#!/usr/bin/env bash
# Builds Tallivox and starts its demo on this desktop: three sample accounts on a marketplace that runs on this
# computer, with new sales every minute. Arguments go to the program (for example --data-dir DIR).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    cat >&2 <<'MSG'
Tallivox is a desktop program and there is no display here (neither DISPLAY nor WAYLAND_DISPLAY is set).
Run it from a desktop session, or give it a virtual display (the first command installs xvfb-run with the rest):
    tools/install-deps.sh && xvfb-run -a tools/run.sh
MSG
    exit 1
fi

tools/build.sh

# The demo keeps its data in demo/ of the per-user data folder and connects to nothing outside this computer.
exec build/bin/tallivox --demo "$@"
