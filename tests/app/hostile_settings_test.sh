#!/usr/bin/env bash
# Starts the built standalone application over damaged and hostile settings files, as a user
# might find them: each time the window must open, with the start-up sound, or with the saved
# sound where the file still holds it; a file the application cannot read or write must be left
# exactly as it was and said once in a message box; a file that only held bad values is saved
# over at the quit. Each case runs on its own; all failures are listed at the end.
set -euo pipefail

app="$1"
source "$(dirname "$0")/window_session.sh"
in_virtual_display "$@"

settings="$(settings_file)"
folder="$(dirname "$settings")"
shots="$(screenshots_folder)"
fader_column="430 150 18 120" # the FREQ fader's slot, x y w h on the panel
rest_x=400 rest_y=20

look() {
    pointer_to "$rest_x" "$rest_y"
    sleep 0.3
    panel_screenshot "$1"
}

# A change the application would save at the quit: FREQ moved with the mouse.
change_sound() {
    press_and_drag 439 "$1" 439 "$2"
    pointer_up
}

# The type, mode and content of what lies at the settings' path, without opening a FIFO.
fingerprint() {
    if [ -f "$settings" ]; then
        echo "$(stat -c '%F %a' "$settings") $(sha256sum <"$settings" | cut -d' ' -f1)"
    else
        stat -c '%F %a' "$settings"
    fi
}

# The start-up sound, and a changed sound as a later start brings it back from the file.
start_app
look "$shots/start-up.png"
change_sound 209 189
quit_app
saved="$HOME/saved.settings"
cp "$settings" "$saved"
start_app
look "$shots/saved.png"
quit_app

python_nested() { python3 -c "import sys; d=int(sys.argv[1]); sys.stdout.write('<a>'*d + '</a>'*d)" "$1"; }

with_filter_state() { sed "s|name=\"filterState\" val=\"[^\"]*\"|name=\"filterState\" val=\"$1\"|" "$saved" >"$settings"; }

# Every case fills the settings' place; the table below says what must follow.
setup_case() {
    rm -rf "$folder"
    mkdir -p "$folder"
    case "$1" in
    size-minus-one) with_filter_state "-1.VMjLgTpD" ;;
    nested-file)
        { echo '<?xml version="1.0"?><PROPERTIES><VALUE name="x">'; python_nested 30000; echo '</VALUE></PROPERTIES>'; } >"$settings" ;;
    nested-audio-setup-text)
        # The device setup as escaped text in the value: the file itself is shallow.
        grep -v 'name="audioSetup"' "$saved" | sed 's|</PROPERTIES>||' >"$settings"
        { printf '<VALUE name="audioSetup" val="'; python_nested 30000 | sed 's/</\&lt;/g; s/>/\&gt;/g'; echo '"/></PROPERTIES>'; } >>"$settings" ;;
    fifo) mkfifo "$settings" ;;
    compressed-bomb)
        # The framework's compressed form, "CPRP" and zlib data that inflates to 600 MB.
        python3 -c '
import sys, zlib
z = zlib.compressobj(9)
out = sys.stdout.buffer
out.write(b"CPRP")
out.write(z.compress(b"\x01\x00\x00\x00"))
block = b"A" * (1 << 20)
for _ in range(600):
    out.write(z.compress(block))
out.write(z.flush())' >"$settings" ;;
    read-only) cp "$saved" "$settings" && chmod 0444 "$settings" ;;
    full-disk)
        mount -t tmpfs -o size=64k tmpfs "$folder"
        cp "$saved" "$settings"
        dd if=/dev/zero of="$folder/filler" bs=1k count=64 2>/dev/null || true ;;
    esac
}

# The unit tests hold the longer tables (every size prefix, a folder, an oversized file); here
# one of each kind, through the real application.
# name | sound at start | message box at start | message box at the quit | file kept as it was
cases="
size-minus-one          start-up -                  -                  no
nested-file             start-up Settings_not_read  -                  yes
nested-audio-setup-text start-up Settings_not_read  -                  yes
fifo                    start-up Settings_not_read  -                  yes
compressed-bomb         start-up Settings_not_read  -                  yes
read-only               saved    Settings_not_saved -                  yes
full-disk               saved    -                  Settings_not_saved yes
"

run_case() {
    local name="$1" sound="$2" at_start="${3//_/ }" at_quit="${4//_/ }" kept="$5" before
    setup_case "$name"
    before="$(fingerprint)"
    start_app
    if [ "$at_start" != "-" ]; then
        dismiss_message "$at_start"
    else
        no_message "Settings not read"
        no_message "Settings not saved"
    fi
    look "$shots/$name.png"
    # shellcheck disable=SC2086
    same_region "$shots/$sound.png" "$shots/$name.png" $fader_column || fail "the window did not open with the $sound sound"
    change_sound 189 229
    if [ "$at_quit" != "-" ]; then
        xdotool mousemove "$((X + WIDTH - 12))" "$((Y + 12))" click 1
        dismiss_message "$at_quit"
        wait_for_exit "after the message"
    else
        quit_app
    fi
    if [ "$kept" = yes ]; then
        [ "$(fingerprint)" = "$before" ] || fail "the file was changed: $before became $(fingerprint)"
    else
        [ -f "$settings" ] && grep -q 'name="filterState" val="[0-9]\{1,6\}\.' "$settings" \
            || fail "the sound was not saved over the bad value"
    fi
}

failures=0 skipped=""
for_each_case() {
    while read -r -u 3 name sound at_start at_quit kept; do
        [ -n "$name" ] || continue
        if [ "$name" = full-disk ] && { [ "$(id -u)" != 0 ] || ! mount -t tmpfs -o size=4k tmpfs "$HOME/.probe" 2>/dev/null; }; then
            skipped="$skipped full-disk (a small tmpfs needs root)"
            continue
        fi
        [ "$name" = full-disk ] && umount "$HOME/.probe"
        if (run_case "$name" "$sound" "$at_start" "$at_quit" "$kept"); then
            echo "ok: $name"
        else
            echo "FAILED: $name" >&2
            failures=$((failures + 1))
        fi
        mountpoint -q "$folder" && umount "$folder"
        rm -rf "$folder"
    done 3<<<"$cases"
}
mkdir -p "$HOME/.probe"
for_each_case
[ -z "$skipped" ] || echo "skipped:$skipped"
[ "$failures" = 0 ] || { echo "FAIL: $failures hostile settings cases failed" >&2; exit 1; }
echo "every hostile settings file: the window opened with the right sound, no kept file changed"
