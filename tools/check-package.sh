#!/usr/bin/env bash
# Builds the Debian package, installs it on this machine with apt and checks the installed program: its version,
# its desktop entry and AppStream metainfo, and its demo from a fresh home. Needs root (or sudo) for apt.
# --keep leaves the package installed afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."

keep=no
[ "${1:-}" = "--keep" ] && keep=yes
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)

tools/install-deps.sh
cmake --preset package >/dev/null
cmake --build --preset package
(cd build-package && rm -f tallivox_*.deb && cpack -G DEB >/dev/null)
package=$(ls build-package/tallivox_*.deb)
echo "== $package"
dpkg-deb --field "$package" Package Version Architecture Depends Recommends
dpkg-deb --contents "$package" | awk '{print $6}' | grep -v '/$'

echo "== apt install ./$package"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "./$package" \
    | tail -n 3
cleanup() {
    [ -n "${home:-}" ] && rm -rf "$home"
    if [ "$keep" = no ]; then
        "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y -q tallivox >/dev/null
    fi
}
trap cleanup EXIT

echo "== tallivox --version"
/usr/bin/tallivox --version
/usr/bin/tallivox-brand --help >/dev/null

echo "== desktop entry and metainfo"
desktop-file-validate /usr/share/applications/com.tallivox.Tallivox.desktop
appstreamcli validate --no-net /usr/share/metainfo/com.tallivox.Tallivox.metainfo.xml
for size in 16 24 32 48 64 128 256; do
    test -f "/usr/share/icons/hicolor/${size}x${size}/apps/tallivox.png"
done
test -f /usr/share/doc/tallivox/copyright

echo "== the installed demo, from a fresh home"
home=$(mktemp -d)
demo=$home/.local/share/Tallivox/demo
env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$home" QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 \
    DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus \
    strace -f -qq -e trace=openat,execve -o "$home/trace" /usr/bin/tallivox --demo --ready-file "$home/ready" \
    >"$home/out" 2>&1 &
program=$!
for _ in $(seq 60); do
    [ -n "$(ls "$demo/outbox" 2>/dev/null)" ] && break
    sleep 1
done
# strace holds fatal signals while it traces: the program itself gets the end request.
kill -TERM "$(pgrep -P "$program" -x tallivox)"
wait "$program" || true
ls "$demo/outbox"/*.eml >/dev/null || { echo "FAIL: no e-mail in $demo/outbox"; cat "$home/out"; exit 1; }
test -f "$home/ready" || { echo "FAIL: the installed demo never got ready"; exit 1; }
# The sales history needs Qt's SQLite driver, a plugin that the package depends on by name.
test -s "$demo/history.sqlite" || { echo "FAIL: the installed demo kept no sales history"; cat "$home/out"; exit 1; }
# The installed program reads its shipped files from the install's data folder and writes nothing beside itself.
grep -q '"/usr/share/tallivox/default.brn"' "$home/trace" || { echo "FAIL: default.brn not read"; exit 1; }
grep -q 'execve("/usr/libexec/tallivox/tallivox-marketplace"' "$home/trace" \
    || { echo "FAIL: the demo did not start the installed marketplace"; exit 1; }
# The sale sound is a plugin in the install's plugin folder, loaded at the demo's first sale.
grep -q 'openat(.*"/usr/lib/[^"]*/tallivox/tallivox-sound.so"' "$home/trace" \
    || { echo "FAIL: the installed sound plugin was not loaded"; cat "$home/out"; exit 1; }
if grep -E 'openat\(.*"/usr/(bin|share|libexec)/[^"]*".*O_(WRONLY|RDWR|CREAT)' "$home/trace"; then
    echo "FAIL: the installed program wrote into the install"
    exit 1
fi
echo "e-mails in the demo's outbox: $(ls "$demo/outbox" | wc -l)"
echo "OK: the package installs, validates and runs its demo"
