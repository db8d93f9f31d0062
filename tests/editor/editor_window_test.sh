#!/usr/bin/env bash
# The editor in the real standalone window, under a virtual display with a throwaway home and
# no audio device, driven by the pointer: a fader drag sets its parameter and the LCD shows the
# fader's label and new value; a key held with the mouse lights. Each screenshot is compared
# with the picture the editor paints for the state the gesture should have led to. Then the
# panel at 200 %, the size the user's settings remember, on a large screen: the window is twice
# as large and shows the panel exactly as the render tool paints it at --scale 2.
set -euo pipefail

app="$1"
picture="$2"
render="$3"
screen_size=2560x1600
source "$(dirname "$0")/../app/window_session.sh"
in_virtual_display "$@"

shots="$(screenshots_folder)"
lcd="199 39 427 39"        # the main LCD's text box with its shadow, x y w h on the panel
fader_column="430 150 18 120"
keyboard="60 450 700 75"

start_app

# FREQ: pressed at 5.0, dragged up 20 pixels to 7.5, the button still held.
press_and_drag 439 209 439 189
sleep 0.2
panel_screenshot "$shots/fader-drag.png"
pointer_up
"$picture" "$shots/fader-drag-expected.png" set vcf_freq=7.5 lcd "FREQ  7.5" hover-fader 9
# shellcheck disable=SC2086
same_region "$shots/fader-drag.png" "$shots/fader-drag-expected.png" $lcd \
    || fail "the LCD does not read \"FREQ  7.5\" during the drag ($(region_difference "$shots/fader-drag.png" "$shots/fader-drag-expected.png" $lcd) pixels differ)"
# shellcheck disable=SC2086
same_region "$shots/fader-drag.png" "$shots/fader-drag-expected.png" $fader_column \
    || fail "the FREQ cap is not at 7.5 ($(region_difference "$shots/fader-drag.png" "$shots/fader-drag-expected.png" $fader_column) pixels differ)"

# The leftmost white key, held down.
pointer_to 84 505
sleep 0.2
panel_screenshot "$shots/key-released.png"
pointer_down
sleep 0.3
panel_screenshot "$shots/key-held.png"
pointer_up
"$picture" "$shots/key-held-expected.png" held-white-key 0
# shellcheck disable=SC2086
same_region "$shots/key-held.png" "$shots/key-held-expected.png" $keyboard \
    || fail "the held key is not lit ($(region_difference "$shots/key-held.png" "$shots/key-held-expected.png" $keyboard) pixels differ)"
# shellcheck disable=SC2086
same_region "$shots/key-released.png" "$shots/key-held.png" $keyboard \
    && fail "the keyboard looks the same with the key held"

quit_app
echo "fader drag: LCD \"FREQ  7.5\" and the cap at 7.5 as painted headless; held key 0 lit"

# At 200 %, from a fresh start (the sound of the first run forgotten).
rm -f "$(settings_file)"
size_file="$HOME/.config/$title/panel-size.settings"
mkdir -p "$(dirname "$size_file")"
printf 'panelSize=200\n' >"$size_file"
panel_width=1600 panel_height=1080
start_app
[ "$WIDTH" -ge 1600 ] && [ "$HEIGHT" -ge 1080 ] || fail "the window is ${WIDTH}x${HEIGHT}, too small for the panel at 200 %"
panel_screenshot "$shots/scaled.png"
quit_app
"$render" --snapshot "$shots/scaled-expected.png" --scale 2 >/dev/null
# The LFO LED blinks on its own clock: its square is left out of the comparison.
for shot in scaled scaled-expected; do
    convert "$shots/$shot.png" -fill black -draw "rectangle 46,224 61,241" "$shots/$shot-masked.png"
done
differing="$(region_difference "$shots/scaled-masked.png" "$shots/scaled-expected-masked.png" 0 0 1600 1080)"
[ "$differing" = "0" ] || fail "the panel at 200 % differs from the --scale 2 snapshot in $differing pixels"
echo "panel at 200 %: a ${WIDTH}x${HEIGHT} window showing the --scale 2 snapshot pixel for pixel"
