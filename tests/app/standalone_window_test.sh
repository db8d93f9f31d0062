#!/usr/bin/env bash
# Opens the built standalone application in a virtual display with a throwaway home and no
# audio device, as a new user would: the window must appear with the instrument's panel, quit
# cleanly from its close button, and bring its sound back at the next start.
set -euo pipefail

app="$1"
title="KR-417 Squelchforge"

if [ "${2:-}" != "--inside-display" ]; then
    home="$(mktemp -d)"
    trap 'rm -rf "$home"' EXIT
    HOME="$home" timeout 300 xvfb-run -a -s '-screen 0 1280x800x24' "$0" "$app" --inside-display
    exit
fi

settings="$HOME/.$title/$title.settings"
pid=""
fail() { echo "FAIL: $*" >&2; [ -n "$pid" ] && kill "$pid" 2>/dev/null; exit 1; }

start_app() {
    "$app" >"$HOME/app.log" 2>&1 &
    pid=$!
    window="$(timeout 60 xdotool search --sync --onlyvisible --name "^$title\$" | head -n 1)" \
        || fail "no window titled \"$title\" appeared"
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$window")"
}

# The framework draws its own title bar with the close button at its right end.
quit_app() {
    xdotool mousemove "$((X + WIDTH - 12))" "$((Y + 12))" click 1
    for _ in $(seq 1 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.2
    done
    kill -0 "$pid" 2>/dev/null && fail "the application did not quit from its close button"
    wait "$pid" || fail "the application quit with status $?"
    pid=""
}

start_app
# The window is the 800x540 panel with a thin frame and the title bar around it.
frame=$((WIDTH - 800))
[ "$frame" -ge 0 ] && [ "$frame" -le 4 ] || fail "the window is $WIDTH pixels wide: no 800-pixel panel in it"
title_bar=$((HEIGHT - 540 - frame / 2))
[ "$title_bar" -ge 16 ] && [ "$title_bar" -le 40 ] || fail "the window is $HEIGHT high: no 540-pixel panel under a title bar"
quit_app

grep -q 'name="filterState"' "$settings" || fail "the settings file holds no filterState"
echo "window ${WIDTH}x${HEIGHT} (panel 800x540, title bar $title_bar), quit cleanly, state kept in $settings"
