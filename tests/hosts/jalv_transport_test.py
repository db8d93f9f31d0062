#!/usr/bin/python3
"""The LV2 plug-in in jalv follows JACK's transport.

Runs a JACK server of its own on the dummy driver (no audio device), the plug-in in jalv, a
recorder, and jack_transport as timebase master at 125 bpm (whose bar and beat fall behind its
frames), or with --no-master none: JACK then gives only its frames, and the sequencer counts
them at 120 bpm. The transport rolls for six seconds and stops. While it rolls, the sequencer's
notes must start on the grid of sixteenths counted from frame 0 (120 ms, or 125 ms without a
master), the note-ons on its MIDI output exactly; after the stop, no note is left on and the
output must fall to the idle noise floor within half a second.

Every process started here is ended by its PID; every wait has a time limit.
"""

import argparse
import sys

import numpy as np

from jack_session import RATE, Failure, TransportControl, add_arguments, missing_tools, run_attempt, run_attempts, \
    start_jalv, start_server, wait_for

TEMPO = 125.0  # jack_transport's, as timebase master
STEP_SAMPLES = RATE * 60.0 / TEMPO / 4.0  # a sixteenth: 5760 samples, 120 ms
TEMPO_WITHOUT_MASTER = 120.0  # the sequencer's own: a sixteenth of 6000 samples, 125 ms
LEAD_IN_SECONDS = 1.0  # recorded before the start, for the idle noise floor
ROLL_SECONDS = 6.0
AFTER_STOP_SECONDS = 1.5
STOP_LIMIT_SECONDS = 0.5

# A note shows in the output at the next edge of its (filtered) saw wave, so a note starts up to
# one wave period after its step: allow 25 ms, about one period of the lowest pattern notes.
EARLIEST_ONSET, LATEST_ONSET = -240, 1200  # samples from the step
ENVELOPE = 720  # samples: at least one wave period of the notes, so the envelope does not ripple
HOP = 48
FLOOR_MARGIN = 2.0  # 6 dB above the loudest idle sample
PEAK_WINDOW = 96


class Recorder:
    """A JACK client that keeps what it hears together with the transport state of each cycle,
    and the note-ons and note-offs of the plug-in's MIDI output."""

    def __init__(self, jack, seconds):
        self.jack = jack
        self.client = jack.Client("kr417-recorder", no_start_server=True)
        self.port = self.client.inports.register("in")
        self.midi = self.client.midi_inports.register("midi")
        self.audio = np.zeros(int(seconds * RATE), dtype=np.float32)
        self.cycles = []  # (first sample in audio, rolling, transport frame)
        self.notes = []  # (transport frame, note number, on)
        self.length = 0
        self.recording = False
        self.client.set_process_callback(self._process)
        self.client.activate()

    def _process(self, frames):
        if not self.recording or self.length + frames > len(self.audio):
            return
        state, position = self.client.transport_query_struct()
        self.cycles.append((self.length, state == self.jack.ROLLING, position.frame))
        for offset, buffer in self.midi.incoming_midi_events():
            data = bytes(buffer)
            if len(data) == 3 and data[0] & 0xE0 == 0x80:
                self.notes.append((position.frame + offset, data[1], data[0] & 0xF0 == 0x90 and data[2] > 0))
        self.audio[self.length:self.length + frames] = self.port.get_array()
        self.length += frames

    def seconds_rolled(self):
        """Seconds recorded since the transport started rolling, or -1."""
        for start, rolling, _ in list(self.cycles):
            if rolling:
                return (self.length - start) / RATE
        return -1.0

    def close(self):
        self.client.deactivate()
        self.client.close()


def run_session(args, processes, jack, tempo):
    start_server(processes, args.server, args.period)

    recorder = Recorder(jack, LEAD_IN_SECONDS + ROLL_SECONDS + AFTER_STOP_SECONDS + 10.0)
    try:
        # Notes that end halfway through their step with the shortest release, each with its own
        # attack (no slides, no glide), so that every note start rises well above what came before.
        controls = ["kr417_seq_on=1", "kr417_seq_gate=50", "kr417_seq_slide=0", "kr417_porta=0", "kr417_env_r=0"]
        start_jalv(processes, args.uri, controls)

        def connected():
            processes.check_running()
            try:
                for kind, port in ((dict(is_audio=True), recorder.port), (dict(is_midi=True), recorder.midi)):
                    outputs = recorder.client.get_ports("kr417:", is_output=True, **kind)
                    if not outputs:
                        return False
                    if not recorder.client.get_all_connections(port):
                        recorder.client.connect(outputs[0], port)
                return True
            except jack.JackError:  # the ports exist a moment before jalv activates them
                return False

        wait_for(connected, 30, "the plug-in's outputs in jalv")

        transport = TransportControl(processes)
        if tempo == TEMPO:
            transport.set_tempo(recorder.client, tempo)

        recorder.recording = True
        wait_for(lambda: recorder.length >= LEAD_IN_SECONDS * RATE, 10, "the lead-in")
        transport.command("play")
        wait_for(lambda: recorder.seconds_rolled() >= ROLL_SECONDS, 30, "the roll")
        transport.command("stop")
        rolled = len(recorder.cycles)

        def recorded_after_stop():
            stopped = next((c[0] for c in recorder.cycles[rolled:] if not c[1]), None)
            return stopped is not None and recorder.length - stopped >= AFTER_STOP_SECONDS * RATE

        wait_for(recorded_after_stop, 10, "the time after the stop")
        recorder.recording = False
        processes.check_running()
        return recorder.audio[:recorder.length].copy(), list(recorder.cycles), list(recorder.notes)
    except BaseException:
        processes.stop_all()  # first, so that the recorder does not wait for a stuck server
        raise
    finally:
        recorder.close()


def window_peaks(audio):
    whole = len(audio) // PEAK_WINDOW * PEAK_WINDOW
    return np.abs(audio[:whole]).reshape(-1, PEAK_WINDOW).max(axis=1)


def find_onsets(audio):
    """Sample positions where the envelope first rises above three times its level one envelope
    length before, and above a level only notes reach."""
    level = np.abs(audio)
    count = (len(level) - ENVELOPE) // HOP
    envelope = np.array([level[i * HOP:i * HOP + ENVELOPE].max() for i in range(count)])
    onsets, i, back = [], ENVELOPE // HOP, ENVELOPE // HOP
    while i < count:
        if envelope[i] > 0.2 and envelope[i] > 3.0 * envelope[i - back]:
            onsets.append(i * HOP + ENVELOPE)
            i += int(STEP_SAMPLES / 2) // HOP
        else:
            i += 1
    return onsets


def rolled_onsets(audio, cycles, period, step_samples=STEP_SAMPLES):
    """The roll's notes, checked to start on the grid of sixteenths counted from the transport's
    frame 0: (idle floor, stop sample, onsets, steps, offsets after their steps, steps rolled)."""
    # With jackd in synchronous mode every cycle is recorded; check that it was so.
    frames = np.array([c[2] for c in cycles if c[1]])
    if not np.all(np.diff(frames) == period):
        raise Failure("the recorder missed cycles while the transport rolled")
    start = next(i for i, c in enumerate(cycles) if c[1])
    stop = next(i for i, c in enumerate(cycles) if i > start and not c[1])
    start_sample, _, start_frame = cycles[start]
    stop_sample = cycles[stop][0]

    floor = float(np.abs(audio[:start_sample]).max())
    if not 0.0 < floor < 0.002:
        raise Failure(f"the idle output should be the faint grit noise, its peak is {floor:.6f}")

    onsets = [o - start_sample + start_frame for o in find_onsets(audio[:stop_sample]) if o >= start_sample]
    steps = [round(o / step_samples) for o in onsets]
    offsets = [o - k * step_samples for o, k in zip(onsets, steps)]
    roll_steps = (stop_sample - start_sample) / step_samples
    if len(onsets) < roll_steps / 4 or steps[-1] - steps[0] < 0.75 * roll_steps:
        raise Failure(f"the sequencer played {len(onsets)} notes in {roll_steps:.0f} steps, "
                      f"from step {steps[0] if steps else '-'} to {steps[-1] if steps else '-'}")
    off_grid = [(k, o) for k, o in zip(steps, offsets) if not EARLIEST_ONSET <= o <= LATEST_ONSET]
    if off_grid:
        raise Failure(f"notes off the {step_samples / RATE * 1000.0:g} ms grid (step, samples after it): {off_grid}")
    return floor, stop_sample, onsets, steps, offsets, roll_steps


def seconds_until_idle(audio, stop_sample, floor):
    """The time after the stop until the output stays at the idle floor."""
    after = window_peaks(audio[stop_sample:])
    loud = np.nonzero(after > FLOOR_MARGIN * floor)[0]
    return 0.0 if len(loud) == 0 else (loud[-1] + 1) * PEAK_WINDOW / RATE


def midi_on_grid(notes, cycles, step_samples):
    """The note-ons of the roll on the plug-in's MIDI output, each on a step counted from frame 0
    to the sample; no note left on after the stop. Returns the note-on frames."""
    rolled = [c[2] for c in cycles if c[1]]
    first, last = rolled[0], rolled[-1]
    sounding, ons = set(), []
    for frame, note, on in notes:
        if on:
            sounding.add(note)
            if first <= frame <= last:
                ons.append(frame)
        else:
            sounding.discard(note)
    if sounding:
        raise Failure(f"notes left on after the stop: {sorted(sounding)}")
    off_grid = [f for f in ons if abs(f - round(f / step_samples) * step_samples) > 1]
    if len(ons) < 4 or off_grid:
        raise Failure(f"{len(ons)} note-ons on the MIDI output, off the grid of {step_samples:g} samples: {off_grid[:8]}")
    return ons


def analyse(audio, cycles, notes, period, tempo):
    step_samples = RATE * 60.0 / tempo / 4.0
    floor, stop_sample, onsets, steps, offsets, roll_steps = rolled_onsets(audio, cycles, period, step_samples)
    print(f"period {period}, {tempo:g} bpm: {len(onsets)} note starts in {roll_steps:.1f} steps, "
          f"{min(offsets):.0f} to {max(offsets):.0f} samples after their step; first intervals (ms): "
          f"{', '.join(f'{(b - a) / RATE * 1000.0:.0f}' for a, b in zip(onsets[:12], onsets[1:12]))}")

    if tempo == TEMPO:
        # The step length from the same pattern step one bar apart: same note, and at this tempo
        # mostly the same delay to its onset.
        by_step = dict(zip(steps, onsets))
        bar_steps = [(by_step[k + 16] - by_step[k]) / 16.0 for k in by_step if k + 16 in by_step]
        if not bar_steps:
            raise Failure("no pattern step sounded in two bars")
        step = float(np.median(bar_steps))
        how = f"from {len(bar_steps)} steps one bar apart, {min(bar_steps):.1f} to {max(bar_steps):.1f}"
    else:
        # A bar of 96000 samples brings each note back at another phase of its wave, so its onset
        # moves by up to a wave period: the step length from a line through all the onsets.
        step = float(np.polyfit(steps, onsets, 1)[0])
        how = f"the slope through {len(onsets)} onsets"
    print(f"period {period}: step {step:.1f} samples = {step / RATE * 1000.0:.2f} ms ({how})")
    if abs(step - step_samples) > 10.0:
        raise Failure(f"the step lasts {step:.1f} samples instead of {step_samples:.0f}")

    ons = midi_on_grid(notes, cycles, step_samples)
    intervals = sorted(set(b - a for a, b in zip(ons, ons[1:])))
    print(f"period {period}: {len(ons)} note-ons on the MIDI output on the grid of {step_samples:g} samples, "
          f"{len(intervals)} distinct intervals: {', '.join(str(i) for i in intervals[:8])} samples")

    gone = seconds_until_idle(audio, stop_sample, floor)
    print(f"period {period}: sound gone {gone:.3f} s after the stop "
          f"(idle peak {floor:.6f}, limit {FLOOR_MARGIN * floor:.6f})")
    if gone > STOP_LIMIT_SECONDS:
        raise Failure(f"the sound lasts {gone:.3f} s after the stop")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    add_arguments(parser)
    parser.add_argument("--no-master", action="store_true", help="roll JACK's transport without a timebase master")
    parser.add_argument("--keep", metavar="FILE.npz", help="also save the recording and the transport states")
    args = parser.parse_args()
    if missing_tools(("jackd", "jalv", "jack_transport", "jack_wait")):
        return 1
    if args.attempt:
        return run_attempt(args, lambda processes: run_once(args, processes))
    return run_attempts(args, "transport-free" if args.no_master else "transport")


def run_once(args, processes):
    import jack  # after the attempt set the server name, which the library reads when a client opens

    jack.set_error_function(lambda message: None)  # the library's complaints while the server starts
    jack.set_info_function(lambda message: None)
    tempo = TEMPO_WITHOUT_MASTER if args.no_master else TEMPO
    audio, cycles, notes = run_session(args, processes, jack, tempo)
    processes.stop_all()
    if args.keep:
        np.savez(args.keep, audio=audio, cycles=np.array(cycles), notes=np.array(notes))
    analyse(audio, cycles, notes, args.period, tempo)


if __name__ == "__main__":
    sys.exit(main())
