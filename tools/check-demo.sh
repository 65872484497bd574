#!/usr/bin/env bash
# Runs the built demo for two minutes on a virtual display (Xvfb, openbox, trayer) from a fresh home, under strace,
# and checks what a user must see and what it must not do:
#   - the three accounts' figures, one refusal box, a sale sound request, an .eml in the demo's outbox;
#   - every connect() goes to loopback (or a local socket), and no file is written outside the demo folder.
# Screenshots go to build/: demo-refusal.png (the box), demo-window.png (the window after two minutes).
# DISPLAY_NUMBER (59 by default) and SECONDS_TO_RUN (120) can be changed; needs a built tree (tools/build.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

display=:${DISPLAY_NUMBER:-59}
seconds=${SECONDS_TO_RUN:-120}
program=$PWD/build/bin/tallivox
out=$PWD/build
home=$(mktemp -d)
demo=$home/.local/share/Tallivox/demo
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$home"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
sleep 1
export DISPLAY=$display
openbox >/dev/null 2>&1 &
pids+=($!)
trayer --edge bottom --align right --widthtype pixel --width 120 --heighttype pixel --height 24 >/dev/null 2>&1 &
pids+=($!)
sleep 1

env -i PATH=/usr/bin:/bin DISPLAY="$display" HOME="$home" XDG_RUNTIME_DIR="$home" LANG=C.UTF-8 \
    DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus \
    strace -f -qq -s 256 -o "$home/trace" \
    -e trace=connect,execve,openat,creat,mkdir,mkdirat,rename,renameat,renameat2,unlink,unlinkat,newfstatat,statx \
    "$program" --demo >"$home/out" 2>&1 &
strace_pid=$!
pids+=($strace_pid)

# The refusal box comes with the first refresh; show it, then answer it as the user would.
box=""
for _ in $(seq 30); do
    box=$(xdotool search --name '^Invalid Account Information$' 2>/dev/null | head -n 1 || true)
    [ -n "$box" ] && break
    sleep 1
done
if [ -n "$box" ]; then
    sleep 1
    import -window root "$out/demo-refusal.png"
    xdotool windowactivate --sync "$box" key Return 2>/dev/null || xdotool key Return
fi
sleep "$seconds"
import -window root "$out/demo-window.png"
# Ended as a logout or a kill would end it: the close saves the project.
kill -TERM "$(pgrep -f -n "^$program --demo")"
for _ in $(seq 20); do kill -0 "$strace_pid" 2>/dev/null || break; sleep 1; done

status=0
fail() { echo "FAIL: $*"; status=1; }
echo "== what the user saw"
[ -n "$box" ] && echo "refusal box: shown (build/demo-refusal.png)" || fail "no refusal box"
grep -q 'cha-ching.wav' "$home/trace" && echo "sale sound: requested (cha-ching.wav looked up)" \
    || fail "no sale sound request"
ls "$demo/outbox/"*.eml >/dev/null 2>&1 && echo "e-mails: $(ls "$demo/outbox" | wc -l) in $demo/outbox" \
    || fail "no .eml in the outbox"
python3 - "$demo/accts.dat" <<'PY' || status=1
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
items = root.findall("AccountItem")
print("accounts:", len(items), "- today's sales:", ", ".join(i.findtext("LastDaySales") for i in items),
      "- pay period:", ", ".join(i.findtext("LastPeriodSales") for i in items))
sys.exit(0 if len(items) == 3 and all(float(i.findtext("LastDaySales")) > 0 for i in items) else 1)
PY

echo "== connections"
grep -E '\bconnect\(' "$home/trace" | grep -oE 'sa_family=AF_[A-Z0-9]+[^}]*' | sort | uniq -c
if grep -E '\bconnect\(' "$home/trace" | grep -E 'AF_INET6?' | grep -vE 'inet_addr\("127\.|inet_pton\(AF_INET6, "::1"'; then
    fail "a connection outside loopback"
else
    echo "every network connection went to loopback"
fi

echo "== files written outside $demo"
# The folders above the demo folder are made on the way to it; the session's runtime folder ($home stands in for
# XDG_RUNTIME_DIR here) is the audio library's, which looks for a sound server there.
written=$(grep -E 'openat\(.*(O_WRONLY|O_RDWR|O_CREAT)|creat\(|mkdir(at)?\(|rename(at2?)?\(|unlink(at)?\(' "$home/trace" \
    | grep -vE '= -1 ' | grep -oE '"[^"]*"' | tr -d '"' | grep -E '^/' | sort -u \
    | grep -vE "^$demo(/|$)|^/dev/|^/proc/|^/tmp/\.X11-unix" \
    | grep -vxE "$home/\.local|$home/\.local/share|$home/\.local/share/Tallivox" || true)
runtime=$(echo "$written" | grep -E "^$home/pulse(/|$)" || true)
written=$(echo "$written" | grep -vE "^$home/pulse(/|$)" || true)
[ -n "$runtime" ] && echo "in the session's runtime folder (the audio library's): $runtime"
if [ -n "$written" ]; then
    echo "$written"
    fail "files written outside the demo folder"
else
    echo "none"
fi
exit $status
