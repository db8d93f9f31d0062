#!/usr/bin/python3
"""The LV2 plug-in in jalv plays the notes jack_midiseq sends, recorded with jack_rec.

Runs a JACK server of its own on the dummy driver (no audio device), the plug-in in jalv with
the sequencer off, jack_midiseq looping two notes a quarter second apart into the plug-in's MIDI
input, and jack_rec recording its first output. The recording must be audible and bounded (a
non-finite sample would reach the file as full scale), and the notes must start a quarter second
apart, as sent.

Every process started here is ended by its PID; every wait has a time limit.
"""

import argparse
import os
import shutil
import struct
import sys

import numpy as np

from jack_session import RATE, Failure, add_arguments, connect, missing_tools, ports, run_attempt, run_attempts, \
    start_jalv, start_server, wait_for

LOOP = 24000  # jack_midiseq's loop: half a second
NOTES = [(0, 57, 3000), (12000, 64, 3000)]  # (start, note, length) in samples: A3 and E4, 62.5 ms each
SPACING = LOOP // len(NOTES)
RECORD_SECONDS = 4
# A note shows at the next edge of its saw wave: allow one period of A3 (218 samples) either way.
SPACING_TOLERANCE = 240
ONSET_LEVEL = 0.02  # ten times the grit noise floor
QUIET_BEFORE_ONSET = 2000  # samples below the level before a note start (the release lasts about 4000)


def read_wav(path):
    """The first channel of a PCM WAV file as floats in -1 to 1 (jack_rec writes PCM only)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise Failure(f"{path} is not a WAV file")
    position, fmt, samples = 12, None, None
    while position + 8 <= len(data):
        chunk, size = data[position:position + 4], struct.unpack("<I", data[position + 4:position + 8])[0]
        body = data[position + 8:position + 8 + size]
        if chunk == b"fmt ":
            fmt = struct.unpack("<HHIIHH", body[:16])
        elif chunk == b"data":
            samples = body
        position += 8 + size + (size & 1)
    if fmt is None or samples is None:
        raise Failure(f"{path} has no format or no data")
    _, channels, rate, _, _, bits = fmt
    if rate != RATE or bits not in (16, 32):
        raise Failure(f"{path}: {rate} Hz, {bits} bits; expected {RATE} Hz, 16 or 32 bits")
    kind = np.int16 if bits == 16 else np.int32
    frames = np.frombuffer(samples[:len(samples) // (bits // 8) * (bits // 8)], dtype="<" + kind().dtype.str[1:])
    return frames.reshape(-1, channels)[:, 0].astype(np.float64) / float(2 ** (bits - 1))


def note_starts(audio):
    """Samples where the level first reaches ONSET_LEVEL after QUIET_BEFORE_ONSET quiet samples."""
    loud = np.nonzero(np.abs(audio) >= ONSET_LEVEL)[0]
    if len(loud) == 0:
        return []
    gaps = np.diff(loud)
    starts = [int(loud[0])] if loud[0] >= QUIET_BEFORE_ONSET else []
    starts += [int(s) for s, gap in zip(loud[1:], gaps) if gap > QUIET_BEFORE_ONSET]
    return starts


def run_session(args, processes):
    start_server(processes, args.server, args.period)
    # Notes played straight (the sequencer off), each with its own attack and the shortest release,
    # so every note ends well before the next one starts.
    controls = ["kr417_seq_on=0", "kr417_porta=0", "kr417_env_a=0", "kr417_env_r=0", "kr417_fx_on=0"]
    start_jalv(processes, args.uri, controls)
    wait_for(lambda: "kr417:audio_out_1" in ports(processes, "kr417:") and "kr417:in" in ports(processes, "kr417:"),
             30, "the plug-in's ports in jalv")

    processes.start("jack_midiseq", ["jack_midiseq", "kr417-notes", str(LOOP)] +
                    [str(value) for note in NOTES for value in note])
    wait_for(lambda: "kr417-notes:out" in ports(processes, "kr417-notes:"), 20, "jack_midiseq's port")
    wait_for(lambda: connect(processes, "kr417-notes:out", "kr417:in"), 20,
             "the connection from jack_midiseq to the plug-in")

    wav = os.path.join(args.folder, "recording.wav")
    recorder = processes.start("jack_rec", ["jack_rec", "-f", wav, "-d", str(RECORD_SECONDS), "-b", "32",
                                            "kr417:audio_out_1"], ends_by_itself=True)
    wait_for(lambda: recorder.poll() is not None, RECORD_SECONDS + 30, "jack_rec to finish")
    if recorder.returncode != 0:
        raise Failure(f"jack_rec ended with status {recorder.returncode}")
    processes.stop_all()
    if args.keep:
        shutil.copyfile(wav, args.keep)
    return read_wav(wav)


def analyse(audio, period):
    peak = float(np.abs(audio).max()) if len(audio) else 0.0
    rms = float(np.sqrt(np.mean(audio ** 2))) if len(audio) else 0.0
    starts = note_starts(audio)
    spacings = np.diff(starts)
    print(f"period {period}: {len(audio) / RATE:.2f} s recorded, peak {peak:.3f}, RMS {rms:.4f}; "
          f"{len(starts)} note starts, spacing {spacings.min() if len(spacings) else 0} to "
          f"{spacings.max() if len(spacings) else 0} samples (sent {SPACING})")
    if len(audio) < (RECORD_SECONDS - 0.5) * RATE:
        raise Failure(f"only {len(audio) / RATE:.2f} s recorded")
    if peak >= 0.999:
        raise Failure(f"the recording reaches full scale ({peak:.4f}): a non-finite or runaway output")
    if rms < 0.01:
        raise Failure(f"the recording is not audible (RMS {rms:.5f})")
    expected = RECORD_SECONDS * RATE // SPACING
    if len(starts) < expected - 2:
        raise Failure(f"{len(starts)} note starts in {RECORD_SECONDS} s, {expected} notes sent")
    off = [int(s) for s in spacings if abs(s - SPACING) > SPACING_TOLERANCE]
    if off:
        raise Failure(f"notes not {SPACING} samples apart: spacings {off}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    add_arguments(parser)
    parser.add_argument("--keep", metavar="FILE.wav", help="also keep the recording")
    args = parser.parse_args()
    if missing_tools(("jackd", "jalv", "jack_midiseq", "jack_rec", "jack_lsp", "jack_connect", "jack_wait")):
        return 1
    if args.attempt:
        return run_attempt(args, lambda processes: analyse(run_session(args, processes), args.period))
    return run_attempts(args, "midi")


if __name__ == "__main__":
    sys.exit(main())
