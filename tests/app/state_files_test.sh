#!/usr/bin/env bash
# "Save current state..." and "Load a saved state..." in the built standalone application, driven
# through its Options menu and the framework's file dialogs as a user drives them: a save that
# cannot be done (a read-only file, a full disk) says so and leaves the old file exactly as it
# was; a load from a FIFO or from /dev/zero says so at once, the window stays alive and the
# sound stays.
set -euo pipefail

app="$1"
source "$(dirname "$0")/window_session.sh"
in_virtual_display "$@"

settings="$(settings_file)"
states="$HOME/states"
shots="$(screenshots_folder)"
fader_column="430 150 18 120" # the FREQ fader's slot, x y w h on the panel

# The dialogs start at the file last used, which the settings file names.
start_at() {
    mkdir -p "$(dirname "$settings")"
    printf '<?xml version="1.0"?>\n<PROPERTIES><VALUE name="lastStateFile" val="%s"/></PROPERTIES>\n' "$1" >"$settings"
}

# Opens the Options menu and picks its nth item with the keyboard, then accepts the file the
# dialog offers.
choose_state_file() {
    xdotool mousemove "$((X + 30))" "$((Y + 12))" click 1
    sleep 0.5
    local keys=""
    for _ in $(seq 1 "$1"); do keys="$keys Down"; done
    # shellcheck disable=SC2086
    xdotool key $keys Return
    local dialog=""
    for _ in $(seq 1 50); do
        dialog="$(xdotool search --onlyvisible --name "^$2\$" 2>/dev/null | head -n 1)" && [ -n "$dialog" ] && break
        sleep 0.2
    done
    [ -n "$dialog" ] || fail "no dialog \"$2\" appeared"
    xdotool windowfocus --sync "$dialog"
    xdotool key Return
}

fingerprint() { echo "$(stat -c '%a' "$1") $(sha256sum <"$1" | cut -d' ' -f1)"; }

failures=0
check() {
    if (set -e; "$@"); then echo "ok: $1"; else echo "FAILED: $1" >&2; failures=$((failures + 1)); fi
}

save_refused() {
    start_at "$states/my.state"
    local before
    before="$(fingerprint "$states/my.state")"
    start_app
    choose_state_file 1 "Save current state"
    dismiss_message "File already exists" # its first button overwrites
    dismiss_message "Error whilst saving"
    quit_app
    [ "$(fingerprint "$states/my.state")" = "$before" ] || fail "the state file changed"
}

read_only() {
    mkdir -p "$states"
    echo "an old state" >"$states/my.state"
    chmod 0444 "$states/my.state"
    save_refused
}

full_disk() {
    mkdir -p "$states"
    mount -t tmpfs -o size=64k tmpfs "$states"
    head -c 4782 /dev/urandom >"$states/my.state"
    dd if=/dev/zero of="$states/filler" bs=1k count=64 2>/dev/null || true
    local status=0
    (save_refused) || status=$?
    umount "$states"
    return "$status"
}

load_refused() {
    start_at "$1"
    start_app
    pointer_to 400 20
    sleep 0.3
    panel_screenshot "$shots/before-load.png"
    choose_state_file 2 "Load a saved state"
    dismiss_message "Error whilst loading"
    pointer_to 400 20
    sleep 0.3
    panel_screenshot "$shots/after-load.png"
    # shellcheck disable=SC2086
    same_region "$shots/before-load.png" "$shots/after-load.png" $fader_column || fail "the sound changed"
    quit_app
}

fifo() {
    mkdir -p "$states"
    mkfifo "$states/pipe.state"
    load_refused "$states/pipe.state"
}

dev_zero() { load_refused /dev/zero; }

check read_only
rm -rf "$states"
if [ "$(id -u)" = 0 ] && mkdir -p "$HOME/probe" && mount -t tmpfs -o size=4k tmpfs "$HOME/probe" 2>/dev/null; then
    umount "$HOME/probe"
    check full_disk
else
    echo "skipped: full_disk (a small tmpfs needs root)"
fi
rm -rf "$states"
check fifo
check dev_zero
[ "$failures" = 0 ] || { echo "FAIL: $failures state file cases failed" >&2; exit 1; }
echo "state files: refused saves and loads said so, the old files and the sound stayed"
