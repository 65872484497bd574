#!/bin/sh
# Runs a test inside a private D-Bus session with a home of its own, so that neither the test nor anything it starts
# ever sees the developer's bus or keyring.
#   private-session.sh keyring COMMAND...   an unlocked gnome-keyring provides the Secret Service
#   private-session.sh bus-only COMMAND...  a bus on which nobody provides it
# Inside, TALLIVOX_KEYRING_PASSWORD holds the keyring's password, for tests that lock and unlock it.
set -eu
here=$(cd "$(dirname "$0")" && pwd)

if [ "${1:-}" = --inside ]; then
    mode=$2
    shift 2
    if [ "$mode" = keyring ]; then
        # The daemon reads the password until its input closes; printf closes it at once.
        printf '%s' "$TALLIVOX_KEYRING_PASSWORD" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
        # The daemon goes to the background before it owns its name on the bus; a test that starts at once could
        # find no Secret Service. Wait for the name, ten seconds at most.
        tries=0
        until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'; do
            tries=$((tries + 1))
            if [ "$tries" -ge 100 ]; then
                echo "$0: gnome-keyring did not take the Secret Service's name" >&2
                exit 1
            fi
            sleep 0.1
        done
    fi
    exec "$@"
fi

mode=${1:-}
case "$mode" in
keyring | bus-only) shift ;;
*)
    echo "usage: $0 keyring|bus-only COMMAND..." >&2
    exit 2
    ;;
esac

home=$(mktemp -d "${TMPDIR:-/tmp}/tallivox-session.XXXXXX")
trap 'rm -rf "$home"' EXIT
export HOME="$home"
export XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache"
export XDG_RUNTIME_DIR="$home/run"
export TALLIVOX_KEYRING_PASSWORD=tallivox-test
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY
dbus-run-session --config-file="$here/private-session.conf" -- "$0" --inside "$mode" "$@"
