#!/usr/bin/env bash
# The standalone application's CPU use with its panel open: under a virtual 2560x1600 display,
# with a throwaway home, the process's CPU ticks (/proc/PID/stat, user and system) over SECONDS
# after 5 s of settling, as a percentage of one core. "idle": no audio device and nothing
# changing. "playing": on a JACK server of its own on the dummy driver (48 kHz, 256 frames), the
# internal clock started with Space, so the sequencer plays its pattern through the audio
# callback and the panel follows the voices. Prints "idle_cpu PERCENT SIZE MODE". APP may be any
# application with one window (the empty framework window, for the floor under the figure).
#
#   idle_cpu.sh APP PANEL_SIZE [SECONDS] [idle|playing]
set -euo pipefail

app="$1"
size="$2"
seconds="${3:-30}"
mode="${4:-idle}"
case "$mode" in idle | playing) ;; *) echo "unknown mode $mode (idle or playing)" >&2; exit 2 ;; esac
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
jackd_pid=""
pid=""
# An application that dies of the signal rather than handling it reports 143: still a good end.
end_all() {
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null && { wait "$pid" 2>/dev/null || true; }
    fi
    if [ -n "$jackd_pid" ]; then
        kill "$jackd_pid" 2>/dev/null && { wait "$jackd_pid" 2>/dev/null || true; }
    fi
    true
}
trap end_all EXIT
if [ "$mode" = playing ]; then
    export JACK_DEFAULT_SERVER="kr417-bench-$$"
    jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 >>"$HOME/jackd.log" 2>&1 &
    jackd_pid=$!
    timeout 20 jack_wait -w -s "$JACK_DEFAULT_SERVER" >/dev/null 2>&1 || { echo "the JACK server did not start" >&2; exit 1; }
fi
"$app" >>"$HOME/app.log" 2>&1 &
pid=$!

for _ in $(seq 1 120); do
    xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1 && break
    kill -0 "$pid" 2>/dev/null || { echo "the application ended before its window appeared" >&2; exit 1; }
    sleep 0.5
done
if [ "$mode" = playing ]; then
    jack_lsp -s "$JACK_DEFAULT_SERVER" | grep -q "^$title:out_1\$" || { echo "the application is not on JACK" >&2; exit 1; }
    window="$(xdotool search --onlyvisible --pid "$pid" | head -n 1)"
    xdotool windowfocus --sync "$window" && xdotool key space
fi
sleep 5

# The process's name, field 2, may hold spaces ("KR-417 Squelchf"): count the fields after its
# closing parenthesis, where user and system ticks are the 12th and 13th.
ticks() { sed 's/^.*) //' "/proc/$pid/stat" | awk '{ print $12 + $13 }'; }
before="$(ticks)"
sleep "$seconds"
after="$(ticks)"
hertz="$(getconf CLK_TCK)"
awk -v t=$((after - before)) -v hz="$hertz" -v s="$seconds" -v size="$size" -v mode="$mode" \
    'BEGIN { printf "idle_cpu %.2f %s %s\n", 100.0 * t / (hz * s), size, mode }'
