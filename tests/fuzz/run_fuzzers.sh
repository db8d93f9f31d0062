#!/usr/bin/env bash
# Runs every fuzz target (or the ones named) for SECONDS each on a working copy of its seeds and
# saved findings, so the repository's corpus stays as it is. Exits non-zero when any target
# reports a crash, a leak, a timeout or a sanitizer finding; the input that did it is in
# BUILD/fuzz-work/TARGET/findings/.
# Usage: run_fuzzers.sh BUILD SECONDS [TARGET...]
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$1"
seconds="$2"
shift 2
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(state_blob preset_text banks midi_file process_stream)

# The longest input each takes: a few times its largest real input.
declare -A max_len=(
    [state_blob]=16384 [preset_text]=16384 [banks]=4096 [midi_file]=8192 [process_stream]=4096)

# The processor sets up a preset folder in the home folder: give it one inside the build tree.
home="$build/fuzz-home"
mkdir -p "$home"

failed=()
for target in "${targets[@]}"; do
    [ -n "${max_len[$target]:-}" ] || { echo "run_fuzzers: no fuzz target called $target" >&2; exit 2; }
    work="$build/fuzz-work/$target"
    mkdir -p "$work/corpus" "$work/findings"
    for folder in "$here/corpus/$target" "$here/regressions/$target"; do
        [ -d "$folder" ] && find "$folder" -maxdepth 1 -type f -exec cp -n {} "$work/corpus/" \;
    done

    echo "kr417: fuzzing $target for $seconds s (corpus: $work/corpus)" >&2
    if HOME="$home" "$build/fuzzers/kr417_fuzz_$target" "$work/corpus" \
        -max_total_time="$seconds" -max_len="${max_len[$target]}" -timeout=30 \
        -print_final_stats=1 -artifact_prefix="$work/findings/" >"$work/last-run.log" 2>&1; then
        grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)' \
            "$work/last-run.log" | sed "s/^/  $target /" >&2
    else
        echo "kr417: $target FOUND A PROBLEM: see $work/last-run.log and $work/findings/" >&2
        grep -E 'ERROR|SUMMARY|broken promise|runtime error' "$work/last-run.log" | head -5 >&2 || true
        failed+=("$target")
    fi
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "kr417: findings in: ${failed[*]}" >&2
    exit 1
fi
echo "kr417: no findings in ${targets[*]}" >&2
