#!/usr/bin/env bash
# The cost of the web-view plugin to a run that shows no web view: start time (to the ready file) and resident
# memory of the built program with tallivox-webviews.so beside it, against a copy of it without the plugin, run
# alternately in the same session. Usage: bench/web_views_start.sh [build folder] [runs]
set -euo pipefail
build=${1:-build}
runs=${2:-7}
program="$build/bin/tallivox"
[[ -x "$program" && -f "$build/bin/tallivox-webviews.so" ]] || { echo "build the program and the plugin first" >&2; exit 2; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/bare"
cp "$program" "$build"/bin/{default.brn,default.txt,cha-ching.wav} "$scratch/bare/"

# One run: milliseconds to the ready file, then VmRSS in KB and whether a WebEngine library is mapped.
measure() {
    local binary=$1 data
    data=$(mktemp -d -p "$scratch")
    local start end pid
    start=$(date +%s%N)
    QT_QPA_PLATFORM=offscreen DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus HOME="$data" \
        "$binary" --data-dir "$data" --ready-file "$data/.ready" --connect-to ::127.0.0.1:9 >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 2000); do [[ -e "$data/.ready" ]] && break; sleep 0.005; done
    end=$(date +%s%N)
    local rss webengine
    rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
    webengine=$(grep -c WebEngine "/proc/$pid/maps" || true)
    kill -TERM "$pid"; wait "$pid" || true
    echo "$(( (end - start) / 1000000 )) $rss $webengine"
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

with_ms=(); with_kb=(); bare_ms=(); bare_kb=(); mapped=0
for _ in $(seq "$runs"); do
    read -r ms kb we < <(measure "$program"); with_ms+=("$ms"); with_kb+=("$kb"); mapped=$((mapped + we))
    read -r ms kb _ < <(measure "$scratch/bare/tallivox"); bare_ms+=("$ms"); bare_kb+=("$kb")
done
wm=$(printf '%s\n' "${with_ms[@]}" | median); wk=$(printf '%s\n' "${with_kb[@]}" | median)
bm=$(printf '%s\n' "${bare_ms[@]}" | median); bk=$(printf '%s\n' "${bare_kb[@]}" | median)
echo "runs: $runs each, medians"
printf '%-26s %8s %10s\n' "" "start ms" "RSS KB"
printf '%-26s %8s %10s\n' "with the plugin beside it" "$wm" "$wk" "without the plugin" "$bm" "$bk"
awk -v a="$wm" -v b="$bm" -v c="$wk" -v d="$bk" 'BEGIN {printf "ratio (with / without)     %8.2f %10.2f\n", a / b, c / d}'
echo "WebEngine mappings seen in runs with the plugin: $mapped"
