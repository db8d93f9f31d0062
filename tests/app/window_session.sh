# Shared by the real-window tests: the built standalone application in a virtual display, with a
# throwaway home and no audio device, driven with the pointer as a user drives it. Source this
# file, then call in_virtual_display "$@" first.

title="KR-417 Squelchforge"
pid=""
screen_size="${screen_size:-1280x800}"      # a test may set a larger screen before in_virtual_display
panel_width=800 panel_height=540            # the panel's size on the screen; larger when scaled

fail() {
    echo "FAIL: $*" >&2
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    exit 1
}

# Runs the calling script again inside a new virtual display with a fresh home, and exits with
# its status; inside that display it returns at once.
in_virtual_display() {
    [ -n "${KR417_INSIDE_DISPLAY:-}" ] && return 0
    local home status=0
    home="$(mktemp -d)"
    HOME="$home" TMPDIR="$home" KR417_INSIDE_DISPLAY=1 \
        timeout 300 xvfb-run -a -s "-screen 0 ${screen_size}x24" "$0" "$@" || status=$?
    rm -rf "$home"
    exit "$status"
}

settings_file() { echo "$HOME/.$title/$title.settings"; }

# Where screenshots go: the throwaway home, or a folder named in KR417_SCREENSHOTS to look at.
screenshots_folder() { echo "${KR417_SCREENSHOTS:-$HOME}"; }

# Starts the application and waits for its window; sets X, Y, WIDTH, HEIGHT (the window) and
# PANEL_X, PANEL_Y (the editor's top left corner on the screen).
# An application that ends before its window shows (a crash at start) fails at once.
start_app() {
    "$app" >>"$HOME/app.log" 2>&1 &
    pid=$!
    window=""
    for _ in $(seq 1 120); do
        window="$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1)" && [ -n "$window" ] && break
        if ! kill -0 "$pid" 2>/dev/null; then
            local status=0
            wait "$pid" || status=$?
            pid=""
            fail "the application ended with status $status before its window appeared: $(tail -n 3 "$HOME/app.log")"
        fi
        sleep 0.5
    done
    [ -n "$window" ] || fail "no window titled \"$title\" appeared within 60 s"
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$window")"
    # The framework draws a thin frame around the window and its own title bar above the panel.
    frame=$((WIDTH - panel_width))
    title_bar=$((HEIGHT - panel_height - frame / 2))
    PANEL_X=$((X + frame / 2))
    PANEL_Y=$((Y + title_bar))
}

# The framework draws its own close button at the right end of its title bar.
quit_app() {
    xdotool mousemove "$((X + WIDTH - 12))" "$((Y + 12))" click 1
    wait_for_exit "from its close button"
}

# Waits up to 20 s for the application to end, which must be with status 0.
wait_for_exit() {
    for _ in $(seq 1 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.2
    done
    kill -0 "$pid" 2>/dev/null && fail "the application did not quit $1"
    local status=0
    wait "$pid" || status=$?
    pid=""
    [ "$status" = 0 ] || fail "the application quit $1 with status $status"
}

# A message box with this title shows within 10 s; its OK button (the return key) closes it.
dismiss_message() {
    local box=""
    for _ in $(seq 1 50); do
        box="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)" && [ -n "$box" ] && break
        sleep 0.2
    done
    [ -n "$box" ] || fail "no message \"$1\" appeared"
    xdotool windowactivate --sync "$box" 2>/dev/null || xdotool windowfocus --sync "$box"
    xdotool key --clearmodifiers Return
    for _ in $(seq 1 50); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.2
    done
    fail "the message \"$1\" did not close from its OK button"
}

# No message box of this title shows.
no_message() {
    sleep 0.5
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 && fail "an unexpected message \"$1\" appeared"
    return 0
}

# Pointer actions in panel coordinates.
pointer_to() { xdotool mousemove "$((PANEL_X + $1))" "$((PANEL_Y + $2))"; }
pointer_down() { xdotool mousedown 1; }
pointer_up() { xdotool mouseup 1; }

# Presses at one point and drags to another, keeping the button down; pointer_up releases.
press_and_drag() {
    pointer_to "$1" "$2"
    sleep 0.1
    pointer_down
    sleep 0.1
    pointer_to "$3" "$4"
}

# The panel as it is on the screen now, as a PNG of the panel's size (800x540 at 100 %).
panel_screenshot() {
    import -window root "$1.screen.png"
    convert "$1.screen.png" -crop "${panel_width}x${panel_height}+$PANEL_X+$PANEL_Y" +repage "$1"
    rm -f "$1.screen.png"
}

# The number of pixels that differ between two panel pictures inside x y w h.
region_difference() {
    local region="${5}x${6}+${3}+${4}"
    convert "$1" -crop "$region" +repage "$HOME/region-a.png"
    convert "$2" -crop "$region" +repage "$HOME/region-b.png"
    compare -metric AE "$HOME/region-a.png" "$HOME/region-b.png" null: 2>&1 | cut -d' ' -f1 || true
}

same_region() { [ "$(region_difference "$@")" = "0" ]; }
