#!/usr/bin/env bash
# Opens the built standalone application in a virtual display with a throwaway home and no
# audio device, as a new user would: the window must appear with the instrument's panel, quit
# cleanly from its close button or on a quit signal, and bring back at the next start a sound
# changed with the mouse.
set -euo pipefail

app="$1"
source "$(dirname "$0")/window_session.sh"
in_virtual_display "$@"

settings="$(settings_file)"
shots="$(screenshots_folder)"
fader_column="430 150 18 120" # the FREQ fader's slot, x y w h on the panel
rest_x=400 rest_y=20          # a place over no control, so that nothing shows hovered

start_app
# The window is the 800x540 panel with a thin frame, and the title bar and the 30-pixel
# transport bar above it.
[ "$frame" -ge 0 ] && [ "$frame" -le 4 ] || fail "the window is $WIDTH pixels wide: no 800-pixel panel in it"
[ "$title_bar" -ge 46 ] && [ "$title_bar" -le 70 ] || fail "the window is $HEIGHT high: no 540-pixel panel under a title bar and the transport bar"

pointer_to "$rest_x" "$rest_y"
sleep 0.3
panel_screenshot "$shots/first-start.png"
press_and_drag 439 209 439 189 # FREQ to 7.5
pointer_up
pointer_to "$rest_x" "$rest_y"
sleep 0.3
panel_screenshot "$shots/changed.png"
# shellcheck disable=SC2086
same_region "$shots/first-start.png" "$shots/changed.png" $fader_column \
    && fail "the FREQ fader did not move under the mouse"
quit_app

grep -q 'name="filterState"' "$settings" || fail "the settings file holds no filterState"

start_app
pointer_to "$rest_x" "$rest_y"
sleep 0.3
panel_screenshot "$shots/restarted.png"
# shellcheck disable=SC2086
same_region "$shots/changed.png" "$shots/restarted.png" $fader_column \
    || fail "after a restart the FREQ fader is not where the mouse left it"
quit_app

# Ctrl-C, SIGTERM and SIGHUP end the application as its close button does: the sound is kept.
for signal in INT TERM HUP; do
    rm -f "$settings"
    start_app
    press_and_drag 439 209 439 189
    pointer_up
    kill -s "$signal" "$pid"
    wait_for_exit "on SIG$signal"
    start_app
    pointer_to "$rest_x" "$rest_y"
    sleep 0.3
    panel_screenshot "$shots/after-$signal.png"
    # shellcheck disable=SC2086
    same_region "$shots/changed.png" "$shots/after-$signal.png" $fader_column \
        || fail "after SIG$signal the next start did not have the sound that was left"
    quit_app
done

echo "window ${WIDTH}x${HEIGHT} (panel 800x540, title and transport bars $title_bar), quit cleanly, state kept in $settings;"
echo "FREQ dragged with the mouse, and back at the same place after a restart, also after SIGINT, SIGTERM and SIGHUP"
