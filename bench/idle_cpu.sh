#!/usr/bin/env bash
# The standalone application's CPU use with its panel open and nothing changing: under a virtual
# 2560x1600 display, with a throwaway home and no audio device, the process's CPU ticks
# (/proc/PID/stat, user and system) over SECONDS after 5 s of settling, as a percentage of one
# core. Prints "idle_cpu PERCENT SIZE".
#
#   idle_cpu.sh APP PANEL_SIZE [SECONDS]
set -euo pipefail

app="$1"
size="$2"
seconds="${3:-30}"
title="KR-417 Squelchforge"

if [ -z "${KR417_INSIDE_DISPLAY:-}" ]; then
    home="$(mktemp -d)"
    status=0
    HOME="$home" TMPDIR="$home" KR417_INSIDE_DISPLAY=1 \
        timeout $((seconds + 120)) xvfb-run -a -s '-screen 0 2560x1600x24' "$0" "$@" || status=$?
    rm -rf "$home"
    exit "$status"
fi

mkdir -p "$HOME/.config/$title"
printf 'panelSize=%s\n' "$size" >"$HOME/.config/$title/panel-size.settings"
"$app" >>"$HOME/app.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

for _ in $(seq 1 120); do
    xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1 && break
    kill -0 "$pid" 2>/dev/null || { echo "the application ended before its window appeared" >&2; exit 1; }
    sleep 0.5
done
sleep 5

ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
before="$(ticks)"
sleep "$seconds"
after="$(ticks)"
hertz="$(getconf CLK_TCK)"
awk -v t=$((after - before)) -v hz="$hertz" -v s="$seconds" -v size="$size" \
    'BEGIN { printf "idle_cpu %.2f %s\n", 100.0 * t / (hz * s), size }'
