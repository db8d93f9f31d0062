#!/usr/bin/env bash
# Starts the built standalone application where no window can open, with DISPLAY unset and with
# DISPLAY naming a display that is not there, each in an empty throwaway home and folder: it must
# say in one line that it needs a graphical display and name kr417-render for use without one,
# end with a non-zero status of its own (no crash, no hang), and leave the home and the folder
# empty: no settings file, no preset folder.
set -euo pipefail

app="$(realpath "$1")"
failures=()
for display in "" ":987"; do
    case_name="DISPLAY=${display:-(unset)}"
    if [ -n "$display" ] && [ -e "/tmp/.X11-unix/X${display#:}" ]; then
        failures+=("$case_name: a display $display exists on this machine; cannot test without one")
        continue
    fi
    home="$(mktemp -d)" folder="$(mktemp -d)"
    environment=(env -i "PATH=$PATH" "HOME=$home" "TMPDIR=$home")
    [ -n "$display" ] && environment+=("DISPLAY=$display")
    status=0
    (cd "$folder" && timeout 60 "${environment[@]}" "$app" >"$folder.out" 2>"$folder.err") || status=$?
    said="$(cat "$folder.out" "$folder.err")"
    left="$(find "$home" "$folder" -mindepth 1 | head -n 5)"
    echo "$case_name: status $status; said: $said"
    if [ "$status" -eq 0 ] || [ "$status" -ge 124 ]; then
        failures+=("$case_name: status $status (expected a non-zero status below 124: not a success, a hang or a signal)")
    fi
    if [ "$(printf '%s\n' "$said" | grep -c .)" -ne 1 ] || ! grep -q "needs a graphical display" <<<"$said" \
        || ! grep -q "kr417-render" <<<"$said"; then
        failures+=("$case_name: expected one line saying it needs a graphical display and naming kr417-render")
    fi
    [ -z "$left" ] || failures+=("$case_name: it left files behind: $left")
    rm -rf "$home" "$folder" "$folder.out" "$folder.err"
done

if [ "${#failures[@]}" -gt 0 ]; then
    printf 'FAIL: %s\n' "${failures[@]}" >&2
    exit 1
fi
echo "without a display: said so in one line, non-zero status, nothing written"
