#!/usr/bin/env bash
# The editor in the real standalone window, under a virtual display with a throwaway home and
# no audio device, driven by the pointer and the keyboard: a fader drag sets its parameter and
# the LCD shows the fader's label and new value; a key held with the mouse lights; the wheel, a
# double-click and a Shift-drag set their values; a typed note lights its key until the focus
# leaves the panel; Space plays and stops the transport bar; steps edited in the step view show
# as edited, GRAB MIDI drags them out, and the saved state renders them. Each screenshot is
# compared with the picture the editor paints for the state the gestures should have led to.
# Then the panel at 200 %, the size the user's settings remember, on a large screen: the window
# is twice as large and shows the panel exactly as the render tool paints it at --scale 2; forced
# to another size, the window takes the largest panel size that fits.
set -euo pipefail

app="$1"
picture="$2"
render="$3"
midi="$(dirname "$0")/step_midi.py"
screen_size=2560x1600
source "$(dirname "$0")/../app/window_session.sh"
in_virtual_display "$@"

shots="$(screenshots_folder)"
lcd="199 39 427 39"        # the main LCD's text box with its shadow, x y w h on the panel
fader_column="430 150 18 120"
keyboard="60 450 700 75"
steps="60 449 680 81"      # the step view's strip

start_app
chrome_height_at_100=$((HEIGHT - 540))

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

# VOLUME (8 in the default preset): three wheel notches up, a fiftieth of the range each.
volume_knob="738 390 41 41"
pointer_to 758 410
sleep 0.2
xdotool click 4 click 4 click 4
sleep 0.3
panel_screenshot "$shots/wheel.png"
"$picture" "$shots/wheel-expected.png" set vcf_freq=7.5 set volume=8.6 lcd "VOLUME  8.6"
# shellcheck disable=SC2086
same_region "$shots/wheel.png" "$shots/wheel-expected.png" $lcd || fail "the LCD does not read \"VOLUME  8.6\" after the wheel"
# shellcheck disable=SC2086
same_region "$shots/wheel.png" "$shots/wheel-expected.png" $volume_knob || fail "the VOLUME knob is not at 8.6"

# FREQ double-clicked low on its travel: back to its default, 6.
pointer_to 439 230
sleep 0.2
xdotool click --repeat 2 --delay 60 1
sleep 0.3
panel_screenshot "$shots/double-click.png"
"$picture" "$shots/double-click-expected.png" set vcf_freq=6 set volume=8.6 lcd "FREQ  6" hover-fader 9
# shellcheck disable=SC2086
same_region "$shots/double-click.png" "$shots/double-click-expected.png" $lcd || fail "the LCD does not read \"FREQ  6\" after the double-click"
# shellcheck disable=SC2086
same_region "$shots/double-click.png" "$shots/double-click-expected.png" $fader_column || fail "FREQ is not back at 6"

# RES (7.375 in the default preset) pressed with Shift far below its cap, which does not jump,
# then dragged up 30 pixels at a tenth of the speed: 7.75.
res_column="462 150 18 120"
xdotool keydown shift
press_and_drag 471 240 471 210
sleep 0.3
panel_screenshot "$shots/fine-drag.png"
pointer_up
xdotool keyup shift
"$picture" "$shots/fine-drag-expected.png" set vcf_freq=6 set volume=8.6 set vcf_res=7.75 lcd "RES  7.75" hover-fader 10
# shellcheck disable=SC2086
same_region "$shots/fine-drag.png" "$shots/fine-drag-expected.png" $lcd || fail "the LCD does not read \"RES  7.75\" during the Shift-drag"
# shellcheck disable=SC2086
same_region "$shots/fine-drag.png" "$shots/fine-drag-expected.png" $res_column || fail "RES is not at 7.75"

# A click on a bare spot gives the panel the keyboard focus; Z plays C3, white key 7.
pointer_to 400 20
xdotool click 1
sleep 0.2
xdotool keydown z
sleep 0.3
panel_screenshot "$shots/typed.png"
"$picture" "$shots/typed-expected.png" held-white-key 7
# shellcheck disable=SC2086
same_region "$shots/typed.png" "$shots/typed-expected.png" $keyboard || fail "the typed note's key is not lit"
# The tempo field above the panel takes the focus while Z is still down: the note ends.
pointer_to 130 -15
xdotool click 1
sleep 0.3
panel_screenshot "$shots/typed-focus-left.png"
xdotool keyup z
# shellcheck disable=SC2086
same_region "$shots/typed-focus-left.png" "$shots/key-released.png" $keyboard || fail "the typed note's key stays lit after the focus left"

# Space plays and stops the transport bar's clock while the panel has the focus.
xdotool key Escape
pointer_to 400 20
xdotool click 1
sleep 0.2
bar() { import -window root "$1.screen.png"; convert "$1.screen.png" -crop "800x30+$PANEL_X+$((PANEL_Y - 30))" +repage "$1"; rm -f "$1.screen.png"; }
bar "$shots/bar-stopped.png"
xdotool key space
sleep 0.4
bar "$shots/bar-playing.png"
xdotool key space
sleep 0.4
bar "$shots/bar-stopped-again.png"
same_region "$shots/bar-stopped.png" "$shots/bar-playing.png" 0 0 800 30 && fail "Space did not start the transport"
same_region "$shots/bar-stopped.png" "$shots/bar-stopped-again.png" 0 0 800 30 || fail "a second Space did not stop the transport"

# The step view: the first sounding step after the first gets an accent and one scale note up
# (the wheel), a later one has its gate switched; the rest must play as before.
"$render" --bars 1 --export-midi "$HOME/base.mid" >/dev/null
accented="$(python3 "$midi" steps "$HOME/base.mid" | awk '$1 > 0 { print $1; exit }')"
[ -n "$accented" ] || fail "the start-up pattern has no sounding step after the first"
gated=$(( accented == 10 ? 11 : 10 ))
cell_x() { echo $((64 + 38 * $1 + 6)); }
pointer_to 768 458 && xdotool click 1                               # STEPS
pointer_to "$(cell_x "$accented")" 503 && xdotool click 1           # accent row
pointer_to "$(cell_x "$accented")" 474 && xdotool click 4           # the wheel on the note
pointer_to "$(cell_x "$gated")" 457 && xdotool click 1              # gate row
sleep 0.3
panel_screenshot "$shots/steps.png"
"$picture" "$shots/steps-expected.png" show-steps 1 edit-step "$accented:accent" edit-step "$accented:up" \
    edit-step "$gated:gate"
# shellcheck disable=SC2086
same_region "$shots/steps.png" "$shots/steps-expected.png" $steps \
    || fail "the step view does not show the edits ($(region_difference "$shots/steps.png" "$shots/steps-expected.png" $steps) pixels differ)"

# GRAB MIDI writes the edited pattern as the file it drags out.
press_and_drag 28 487 28 470
sleep 0.3
pointer_up
grabbed="$(find "$TMPDIR" -name kr417_pattern.mid | head -n 1)" # in a folder of the user's own there
[ -n "$grabbed" ] || fail "GRAB MIDI wrote no file"
python3 "$midi" differ "$HOME/base.mid" "$grabbed" "$accented" "$gated" \
    || fail "GRAB MIDI's file does not hold exactly the edited steps"

quit_app

# The saved state carries the edits: rendered, its exported pattern holds them too.
python3 "$midi" state "$(settings_file)" "$HOME/edited.state"
"$render" --state "$HOME/edited.state" --bars 1 --export-midi "$HOME/edited.mid" -o "$HOME/edited.wav" >/dev/null
python3 "$midi" differ "$HOME/base.mid" "$HOME/edited.mid" "$accented" "$gated" \
    || fail "the saved state's render does not play exactly the edited steps"
echo "step view: steps $accented and $gated edited as painted headless; GRAB MIDI and the saved state's render hold them"
echo "fader drag: LCD \"FREQ  7.5\" and the cap at 7.5 as painted headless; held key 0 lit; wheel, double-click,"
echo "Shift-drag, a typed note lit and released when the focus left, and Space, as painted and expected"

# At 200 %, from a fresh start (the sound of the first run forgotten).
rm -f "$(settings_file)"
size_file="$HOME/.config/$title/panel-size.settings"
mkdir -p "$(dirname "$size_file")"
printf 'panelSize=200\n' >"$size_file"
panel_width=1600 panel_height=1080
start_app
[ "$WIDTH" -ge 1600 ] && [ "$HEIGHT" -ge 1080 ] || fail "the window is ${WIDTH}x${HEIGHT}, too small for the panel at 200 %"
# The transport bar (30 px at 100 %) shows at the panel's size; the window's title bar does not.
bar_growth=$((HEIGHT - 1080 - chrome_height_at_100))
[ "$bar_growth" = 30 ] || fail "at 200 % the transport bar grew by $bar_growth px, not 30"
panel_screenshot "$shots/scaled.png"
# Forced to a size that is not one of the panel's, as a window manager may: the panel takes the
# largest size that fits, 150 %, and the window follows it, its transport bar at 45 px.
chrome_width=$((WIDTH - 1600)) title_height=$((HEIGHT - 1080 - 60))
xdotool windowsize "$window" $((1250 + chrome_width)) $((850 + title_height + 60))
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" = $((1200 + chrome_width)) ] && [ "$HEIGHT" = $((810 + title_height + 45)) ] \
    || fail "forced to $((1250 + chrome_width))x$((850 + title_height + 60)), the window became ${WIDTH}x${HEIGHT}, not the panel at 150 %"
quit_app
"$render" --snapshot "$shots/scaled-expected.png" --scale 2 >/dev/null
# The LFO LED blinks on its own clock: its square is left out of the comparison.
for shot in scaled scaled-expected; do
    convert "$shots/$shot.png" -fill black -draw "rectangle 46,224 61,241" "$shots/$shot-masked.png"
done
differing="$(region_difference "$shots/scaled-masked.png" "$shots/scaled-expected-masked.png" 0 0 1600 1080)"
[ "$differing" = "0" ] || fail "the panel at 200 % differs from the --scale 2 snapshot in $differing pixels"
echo "panel at 200 %: the window showing the --scale 2 snapshot pixel for pixel and the transport bar at 200 %;"
echo "forced larger, it took the panel at 150 %"
