#!/bin/sh
# Runs a test with a sound server of its own: PulseAudio in a fresh home, with one null sink as the only output, so
# that sounds are really played (and can be seen playing) on a machine without an audio device, and nothing reaches
# the developer's speakers or sound server.
#   private-sound-server.sh COMMAND...
# Inside, PULSE_SERVER names the private server.
set -eu

home=$(mktemp -d "${TMPDIR:-/tmp}/tallivox-sound.XXXXXX")
server=
cleanup() {
    [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
    rm -rf "$home"
}
trap cleanup EXIT
export HOME="$home"
export XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
unset DISPLAY WAYLAND_DISPLAY

# Not daemonised, so that its id is known; should the test be killed, the server leaves 20 s after its last client.
# As root PulseAudio warns, but serves this user all the same.
pulseaudio -n --daemonize=no --exit-idle-time=20 --use-pid-file=no \
    -L module-null-sink -L module-native-protocol-unix >"$home/pulseaudio.log" 2>&1 &
server=$!
tries=0
until pactl info >/dev/null 2>&1; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$server" 2>/dev/null; then
        echo "the private sound server did not start:" >&2
        cat "$home/pulseaudio.log" >&2
        exit 1
    fi
    sleep 0.1
done
"$@"
