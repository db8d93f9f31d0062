#!/usr/bin/env python3
"""Runs the benchmarks and prints each figure next to its target.

Usage: figures.py BUILD_DIR

- Voice: CPU time of one voice per model playing an acid line, over the bare reference voice
  measured in the same run (the lowest of several repetitions each, as the machine is shared).
- Whole processor: instructions per output frame under valgrind's callgrind, from the
  difference between a 6-bar and a 2-bar render of kr417-render, so start-up work cancels.
- Worst block: the slowest 32-sample block of a scripted minute over the median block, from the
  fastest of several timed runs of each block.
- Idle instance: instructions per output frame inside KR417Processor::processBlock alone, with
  no note sounding (the same difference of renders).
- Heap: valgrind's massif peak of a render over the peak of the same tool printing its help,
  which starts the framework but no processor.
- Editor: the median time of a full frame at 200 % and of an editor opening at 200 % (made,
  given its factor, first frame painted), from repeated runs of the editor benchmark.
- Idle editor: the standalone application's CPU use with the panel open and nothing changing,
  at 100 % and 200 %, under a virtual display with no audio device (bench/idle_cpu.sh); and at
  200 % while the sequencer plays, on a JACK server of the script's own (dummy driver). Beside
  them, the same measure of an empty window of the framework, paced alike: the floor under them.
"""

import json
import os
import re
import struct
import subprocess
import sys
import tempfile

VOICE_TARGET = 2.0
STARTUP_LOOP_TARGET = 800
POLY_LOOP_TARGET = 4500
HEAP_TARGET_MB = 4.0
WORST_BLOCK_TARGET = 4.0
IDLE_EFFECTS_OFF_TARGET = 60
IDLE_EFFECTS_ON_TARGET = 80
PAINT_200_TARGET_MS = 2.0
OPEN_200_TARGET_MS = 50.0
IDLE_CPU_TARGET = 0.5
PLAYING_CPU_TARGET = 2.0
MODEL_NAMES = {"0": "MC-202", "1": "Bassboy", "2": "TB-303"}


def say(line=""):
    print(line, flush=True)


def run(command, **kwargs):
    return subprocess.run(command, check=True, capture_output=True, text=True, **kwargs)


def voice_ratios(build, scratch):
    out = os.path.join(scratch, "voice.json")
    run([os.path.join(build, "bench", "kr417_voice_benchmark"), "--benchmark_repetitions=7",
         "--benchmark_min_time=0.2", "--benchmark_out=" + out, "--benchmark_out_format=json"])
    fastest = {}
    for entry in json.load(open(out))["benchmarks"]:
        if entry.get("run_type") == "iteration":
            name = entry["run_name"]
            fastest[name] = min(fastest.get(name, float("inf")), entry["cpu_time"])
    reference = fastest.pop("referenceVoice")
    return {MODEL_NAMES[name.rsplit(":", 1)[1]]: time / reference for name, time in sorted(fastest.items())}


def chord_midi_file(path, bars):
    """Six-note chords struck every quarter note, held for three quarters of it, velocities
    alternating above and below the accent threshold: six voices sounding all the time."""
    ticks_per_quarter = 960
    notes = [36, 43, 48, 51, 55, 60]
    events = []
    for beat in range(int(bars * 4)):
        start = beat * ticks_per_quarter
        velocity = 110 if beat % 2 == 0 else 90
        for note in notes:
            events.append((start, 0x90, note, velocity))
            events.append((start + ticks_per_quarter * 3 // 4, 0x80, note, 0))
    events.sort(key=lambda e: (e[0], e[1] != 0x80))
    track = bytearray()
    now = 0
    for time, status, note, velocity in events:
        delta = time - now
        now = time
        quantity = bytearray([delta & 0x7F])
        delta >>= 7
        while delta:
            quantity.insert(0, 0x80 | (delta & 0x7F))
            delta >>= 7
        track += quantity + bytes([status, note, velocity])
    track += b"\x00\xff\x2f\x00"
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, ticks_per_quarter))
        f.write(b"MTrk" + struct.pack(">I", len(track)) + track)


def callgrind_instructions(render, arguments, scratch, tag, only=None):
    out = os.path.join(scratch, "callgrind." + tag)
    toggle = ["--toggle-collect=" + only] if only else []
    run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out] + toggle + [render] + arguments)
    with open(out) as f:
        for line in f:
            if line.startswith("summary:") or line.startswith("totals:"):
                return int(line.split()[1])
    raise RuntimeError("no instruction total in " + out)


def instructions_per_frame(render, arguments, scratch, tag, sample_rate=48000, bpm=120, only=None, bars=(2, 6)):
    def render_bars(count):
        wav = os.path.join(scratch, "%s-%d.wav" % (tag, count))
        return callgrind_instructions(render, arguments + ["--bars", str(count), "--seed", "417", "-o", wav],
                                      scratch, "%s-%d" % (tag, count), only)
    frames_per_bar = 4 * 60.0 / bpm * sample_rate
    return (render_bars(bars[1]) - render_bars(bars[0])) / ((bars[1] - bars[0]) * frames_per_bar)


def one_note_midi_file(path):
    """A single short note at the start, so the idle part follows its tails."""
    track = bytes([0x00, 0x90, 48, 110, 0x83, 0x60, 0x80, 48, 0]) + b"\x00\xff\x2f\x00"
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, 960))
        f.write(b"MTrk" + struct.pack(">I", len(track)) + track)


def worst_block(build):
    figures = {}
    for line in run([os.path.join(build, "bench", "kr417_worst_block_benchmark")]).stdout.splitlines():
        key, _, value = line.partition(" ")
        figures[key] = value
    return figures


def massif_peak_bytes(render, arguments, scratch, tag):
    out = os.path.join(scratch, "massif." + tag)
    run(["valgrind", "--tool=massif", "--massif-out-file=" + out, render] + arguments)
    peak = 0
    with open(out) as f:
        for line in f:
            match = re.match(r"mem_heap_B=(\d+)", line)
            if match:
                peak = max(peak, int(match.group(1)))
    return peak


def editor_medians(editor, scratch):
    out = os.path.join(scratch, "editor.json")
    run([editor, "--benchmark_repetitions=9", "--benchmark_report_aggregates_only=true",
         "--benchmark_out=" + out, "--benchmark_out_format=json"])
    medians = {}
    for entry in json.load(open(out))["benchmarks"]:
        if entry.get("aggregate_name") == "median":
            medians[entry["run_name"]] = entry["real_time"]
    return medians


def verdict(value, target):
    return "met" if value <= target else "NOT MET"


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    render = os.path.join(build, "kr417-render")
    scratch = tempfile.mkdtemp(prefix="kr417-bench-")
    os.environ["HOME"] = scratch  # the render tool unpacks its preset folder here

    say("One voice playing an acid line, CPU time over the reference voice (target <= %.1f):" % VOICE_TARGET)
    for model, ratio in voice_ratios(build, scratch).items():
        say("  %-8s %5.2f x   %s" % (model, ratio, verdict(ratio, VOICE_TARGET)))

    say("\nWhole processor under callgrind, instructions per output frame (6-bar minus 2-bar render):")
    startup = ["--preset", "303 Subtle Acc", "--bpm", "120"]
    value = instructions_per_frame(render, startup, scratch, "startup")
    say("  start-up loop (\"303 Subtle Acc\", 120 bpm)          %6.0f   target <= %d   %s"
        % (value, STARTUP_LOOP_TARGET, verdict(value, STARTUP_LOOP_TARGET)))

    chords = os.path.join(scratch, "six-note-chords.mid")
    chord_midi_file(chords, 6)
    poly = ["--preset", "303 Subtle Acc", "--bpm", "120", "--midi", chords, "--set", "model=TB-303",
            "--set", "poly=on", "--set", "seq_on=off", "--set", "fx_on=on", "--set", "del_mix=5",
            "--set", "rev_mix=5"]
    value = instructions_per_frame(render, poly, scratch, "poly")
    say("  six TB-303 voices in poly, delay and reverb on     %6.0f   target <= %d   %s"
        % (value, POLY_LOOP_TARGET, verdict(value, POLY_LOOP_TARGET)))

    say("\nWorst block, 32 samples at 48 kHz, a scripted minute (fastest of 7 timed runs per block):")
    figures = worst_block(build)
    ratio = float(figures["ratio"])
    say("  median %s, worst %s after \"%s\" (+%s blocks)" % (figures["median"], figures["worst"], figures["event"],
                                                         figures["blocks_after"]))
    say("  worst over median                                  %6.2f   target <= %.0f   %s"
        % (ratio, WORST_BLOCK_TARGET, verdict(ratio, WORST_BLOCK_TARGET)))

    say("\nIdle instance, instructions per frame in KR417Processor::processBlock (no note sounding):")
    inside = "KR417Processor::processBlock*"
    idle = ["--preset", "303 Subtle Acc", "--bpm", "120", "--set", "seq_on=off"]
    value = instructions_per_frame(render, idle, scratch, "idle-off", only=inside)
    say("  effects off (\"303 Subtle Acc\", noise floor on)      %6.0f   target <= %d   %s"
        % (value, IDLE_EFFECTS_OFF_TARGET, verdict(value, IDLE_EFFECTS_OFF_TARGET)))
    one_note = os.path.join(scratch, "one-note.mid")
    one_note_midi_file(one_note)
    effects_on = idle + ["--set", "fx_on=on", "--set", "del_mix=5", "--set", "del_fb=3", "--set", "rev_mix=5"]
    value = instructions_per_frame(render, effects_on + ["--set", "grit=0", "--midi", one_note], scratch, "idle-tails",
                                   only=inside, bars=(4, 8))
    say("  effects on, grit 0, after one note's tails           %6.0f   target <= %d   %s"
        % (value, IDLE_EFFECTS_ON_TARGET, verdict(value, IDLE_EFFECTS_ON_TARGET)))
    value = instructions_per_frame(render, effects_on, scratch, "idle-noise", only=inside)
    say("  effects on, noise floor on (the reverb of the noise) %6.0f   no target" % value)

    say("\nHeap under massif (peak of a 6-bar render over the framework alone):")
    baseline = massif_peak_bytes(render, ["--help"], scratch, "baseline")
    rendering = massif_peak_bytes(render, startup + ["--bars", "6", "--seed", "417", "-o",
                                                     os.path.join(scratch, "massif.wav")], scratch, "render")
    extra = (rendering - baseline) / (1024.0 * 1024.0)
    say("  framework %.2f MB, render %.2f MB: processor and render %.2f MB   target <= %.1f MB   %s"
        % (baseline / 1048576.0, rendering / 1048576.0, extra, HEAP_TARGET_MB, verdict(extra, HEAP_TARGET_MB)))

    editor = os.path.join(build, "bench", "kr417_editor_benchmark")
    if os.path.exists(editor):
        say("\nEditor, median of 9 runs:")
        medians = editor_medians(editor, scratch)
        for name, target in (("paintFrame/1/200", PAINT_200_TARGET_MS), ("openEditor/200", OPEN_200_TARGET_MS)):
            say("  %-22s %7.2f ms   target <= %.0f ms   %s" % (name, medians[name], target, verdict(medians[name], target)))
        for name in sorted(set(medians) - {"paintFrame/1/200", "openEditor/200"}):
            say("  %-22s %7.2f ms   no target" % (name, medians[name]))

    app = os.path.join(build, "KR417_artefacts", "Release", "Standalone", "KR-417 Squelchforge")
    if os.path.exists(app):
        say("\nIdle standalone with its panel open, CPU of one core over 30 s after 5 s (Xvfb, no audio device):")
        for size in (100, 200):
            line = run([os.path.join(os.path.dirname(__file__), "idle_cpu.sh"), app, str(size), "30"]).stdout.split()
            value = float(line[1])
            say("  panel at %3d %%   %5.2f %%   target <= %.1f %%   %s" % (size, value, IDLE_CPU_TARGET,
                                                                       verdict(value, IDLE_CPU_TARGET)))
        empty = os.path.join(build, "bench", "kr417_empty_window")
        if os.path.exists(empty):
            line = run([os.path.join(os.path.dirname(__file__), "idle_cpu.sh"), empty, "100", "30"]).stdout.split()
            say("  an empty framework window, the floor under both   %5.2f %%" % float(line[1]))
        say("The same while the sequencer plays (JACK dummy driver, 48 kHz, 256 frames):")
        line = run([os.path.join(os.path.dirname(__file__), "idle_cpu.sh"), app, "200", "30", "playing"]).stdout.split()
        value = float(line[1])
        say("  panel at 200 %%   %5.2f %%   target <= %.1f %%   %s" % (value, PLAYING_CPU_TARGET,
                                                                    verdict(value, PLAYING_CPU_TARGET)))


if __name__ == "__main__":
    main()
