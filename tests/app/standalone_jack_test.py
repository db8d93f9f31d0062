#!/usr/bin/python3
"""The standalone application on a JACK server: JACK audio, its JACK MIDI port, JACK's transport.

Runs a JACK server of its own on the dummy driver and the application in the virtual display
this script is started in, with a throwaway home whose settings hold no audio device, a sound
with short notes and "Follow JACK transport" on. The application must start on JACK (its window
shows, its ports are there). Then, with the transport stopped, jack_midiseq's notes into its
JACK MIDI port must come out of its audio port, recorded here with the times the notes were
sent: each one the same fixed time after it was sent, at most one JACK period plus one wave
period of the note. Then jack_transport rolls at 125 bpm as timebase master: the sequencer's
notes must start on the 120 ms grid of sixteenths, and stop with the transport. Its JACK MIDI
port must report one period of latency, both ways, as its notes play one period late.

Then the JACK server is killed and started again under the same name: the application's ports
must come back within a bounded time and its notes sound again, and when it quits, its settings
must still name the JACK device.

Every process started here is ended by its PID; every wait has a time limit.
"""

import argparse
import os
import re
import subprocess
import sys
import time

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "hosts"))
from jack_session import RATE, Failure, TransportControl, add_arguments, connect, jack_tool, missing_tools, ports, \
    remove_server_leftovers, run_attempt, run_attempts, start_server, wait_for  # noqa: E402
from jalv_transport_test import AFTER_STOP_SECONDS, LEAD_IN_SECONDS, ROLL_SECONDS, STEP_SAMPLES, STOP_LIMIT_SECONDS, \
    TEMPO, rolled_onsets, seconds_until_idle  # noqa: E402
from settings_file import TITLE, write_settings  # noqa: E402

CLIENT = "KR-417 Squelchforge"
OUT = f"{CLIENT}:out_1"
MIDI_IN = f"{CLIENT} MIDI:midi_in"
LOOP = 24000  # jack_midiseq's loop: half a second
NOTES = [(0, 57, 3000), (12000, 64, 3000)]  # (start, note, length) in samples: A3 and E4
MIDI_SECONDS = 3
WAVE_PERIOD = 240  # a note sounds from the next edge of its saw: one period of A3 (218 samples)
ONSET_LEVEL = 0.02
QUIET_BEFORE_ONSET = 2000
RECONNECT_SECONDS = 15  # the application looks for the server once a second


class Recorder:
    """A JACK client that records the application's output and the notes sent to it, both with
    the JACK frame times of the cycle they belong to."""

    def __init__(self, jack, seconds):
        self.jack = jack
        self.client = jack.Client("kr417-recorder", no_start_server=True)
        self.audio_in = self.client.inports.register("in")
        self.midi_in = self.client.midi_inports.register("notes")
        self.midi_out = self.client.midi_outports.register("release")
        self.pending_offs = []
        self.audio = np.zeros(int(seconds * RATE), dtype=np.float32)
        self.first_frame = None
        self.cycles = []  # (first sample in audio, rolling, transport frame), as the transport test keeps them
        self.notes = []  # JACK frame times of note-ons
        self.length = 0
        self.recording = False
        self.client.set_process_callback(self._process)
        self.client.activate()

    def _process(self, frames):
        self.midi_out.clear_buffer()
        for note in self.pending_offs:
            self.midi_out.write_midi_event(0, bytes([0x80, note, 0]))
        self.pending_offs = []
        if not self.recording or self.length + frames > len(self.audio):
            return
        now = self.client.last_frame_time
        if self.first_frame is None:
            self.first_frame = now
        for offset, data in self.midi_in.incoming_midi_events():
            data = bytes(data)
            if len(data) == 3 and data[0] & 0xf0 == 0x90 and data[2] > 0:
                self.notes.append(now + offset)
        state, position = self.client.transport_query_struct()
        self.cycles.append((self.length, state == self.jack.ROLLING, position.frame))
        self.audio[self.length:self.length + frames] = self.audio_in.get_array()
        self.length += frames

    def release_notes(self, notes):
        """Sends note-offs to the application for notes that may still be held."""
        self.pending_offs = list(notes)
        time.sleep(0.2)

    def restart(self):
        self.recording = False
        time.sleep(0.1)
        self.first_frame, self.cycles, self.notes, self.length = None, [], [], 0

    def close(self):
        if self.client is not None:
            self.client.deactivate()
            self.client.close()
            self.client = None


def start_app(args, processes):
    env = dict(processes.env, DISPLAY=os.environ.get("DISPLAY", ""))
    write_settings(args.folder, args.render, follow_jack_transport=True,
                   sound=["seq_on=1", "seq_mode=12", "seq_notes=10", "seq_accent=50", "seq_gate=50", "seq_slide=0", "porta=0", "env_a=0", "env_r=0", "fx_on=0"])
    saved_env, processes.env = processes.env, env
    try:
        app = processes.start("app", [args.app])
    finally:
        processes.env = saved_env
    wait_for(lambda: OUT in ports(processes, CLIENT) and MIDI_IN in ports(processes, CLIENT), 60,
             "the application's JACK ports")

    def window_shown():
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{CLIENT}$"], env=env,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=10)
        return found.returncode == 0 and found.stdout.strip() != b""

    wait_for(window_shown, 30, "the application's window")
    print(f"the application started on JACK: ports {', '.join(ports(processes, CLIENT))}")
    return app


def note_starts(audio):
    loud = np.nonzero(np.abs(audio) >= ONSET_LEVEL)[0]
    if len(loud) == 0:
        return []
    starts = [int(loud[0])] if loud[0] >= QUIET_BEFORE_ONSET else []
    starts += [int(s) for s, gap in zip(loud[1:], np.diff(loud)) if gap > QUIET_BEFORE_ONSET]
    return starts


def play_midi(args, processes, recorder):
    sequencer = processes.start("jack_midiseq", ["jack_midiseq", "kr417-notes", str(LOOP)] +
                                [str(value) for note in NOTES for value in note], ends_by_itself=True)
    wait_for(lambda: "kr417-notes:out" in ports(processes, "kr417-notes:"), 20, "jack_midiseq's port")
    for destination in (MIDI_IN, "kr417-recorder:notes"):
        wait_for(lambda: connect(processes, "kr417-notes:out", destination), 20, f"a connection to {destination}")
    recorder.recording = True
    wait_for(lambda: recorder.length >= MIDI_SECONDS * RATE, MIDI_SECONDS + 20, "the recording of the notes")
    recorder.recording = False
    processes.stop(*next(s for s in processes.started if s[1] is sequencer))
    recorder.release_notes([note for _, note, _ in NOTES])  # jack_midiseq may have ended inside a note

    audio = recorder.audio[:recorder.length]
    sent = [frame - recorder.first_frame for frame in recorder.notes]
    starts = note_starts(audio)
    latencies = []
    for s in sent:
        after = [o for o in starts if s <= o < s + LOOP // len(NOTES)]
        if after:
            latencies.append(after[0] - s)
    if len(sent) < MIDI_SECONDS * RATE // (LOOP // len(NOTES)) - 2:
        raise Failure(f"only {len(sent)} notes were sent in {MIDI_SECONDS} s")
    # The first note may start within the quiet an onset needs before it, the last after the end.
    if len(latencies) < len(sent) - 2:
        raise Failure(f"{len(sent)} notes sent, {len(latencies)} heard: note starts {starts}, sent {sent}")
    print(f"period {args.period}: {len(latencies)} notes from jack_midiseq started "
          f"{min(latencies)} to {max(latencies)} samples after they were sent "
          f"({min(latencies) - args.period} to {max(latencies) - args.period} after one period)")
    late = [x for x in latencies if not 0 <= x <= args.period + WAVE_PERIOD]
    if late:
        raise Failure(f"notes not within one period (and a wave period) of their sending: {late}")
    if max(latencies) - min(latencies) > WAVE_PERIOD:
        raise Failure(f"the notes' delays vary by more than a wave period: {latencies}")


def roll_transport(args, processes, recorder):
    transport = TransportControl(processes)
    transport.set_tempo(recorder.client, TEMPO)
    recorder.restart()
    recorder.recording = True
    wait_for(lambda: recorder.length >= LEAD_IN_SECONDS * RATE, 10, "the lead-in")
    transport.command("play")

    def seconds_rolled():
        for start, rolling, _ in list(recorder.cycles):
            if rolling:
                return (recorder.length - start) / RATE
        return -1.0

    wait_for(lambda: seconds_rolled() >= ROLL_SECONDS, 30, "the roll")
    transport.command("stop")
    rolled = len(recorder.cycles)

    def recorded_after_stop():
        stopped = next((c[0] for c in recorder.cycles[rolled:] if not c[1]), None)
        return stopped is not None and recorder.length - stopped >= AFTER_STOP_SECONDS * RATE

    wait_for(recorded_after_stop, 10, "the time after the stop")
    recorder.recording = False
    analyse_roll(recorder.audio[:recorder.length].copy(), list(recorder.cycles), args.period)


def analyse_roll(audio, cycles, period):
    # On the grid, and at the grid's pace: the best line through (step, onset) rises by one step
    # length. (A note sounds from the next edge of its free-running saw, so single onsets wander
    # by up to a wave period; the line over fifty steps does not.)
    floor, stop_sample, onsets, steps, offsets, roll_steps = rolled_onsets(audio, cycles, period)
    pace = float(np.polyfit(steps, onsets, 1)[0])
    print(f"period {period}: {len(onsets)} note starts in {roll_steps:.1f} steps, {min(offsets):.0f} to "
          f"{max(offsets):.0f} samples after their step; {pace:.1f} samples a step ({pace / RATE * 1000:.2f} ms)")
    if abs(pace - STEP_SAMPLES) > 6.0:
        raise Failure(f"the notes come every {pace:.1f} samples instead of {STEP_SAMPLES:.0f}")

    gone = seconds_until_idle(audio, stop_sample, floor)
    print(f"period {period}: sound gone {gone:.3f} s after the transport stopped")
    if gone > STOP_LIMIT_SECONDS:
        raise Failure(f"the sound lasts {gone:.3f} s after the stop")


def check_midi_latency(args, processes):
    """The MIDI port's latency ranges, as jack_lsp -l shows them: one period, both ways."""
    listing = jack_tool(processes, ["jack_lsp", "-l", MIDI_IN]) or ""
    ranges = dict(re.findall(r"port (playback|capture) latency = \[ (\d+ \d+) \]", listing))
    print(f"{MIDI_IN}: capture latency [{ranges.get('capture')}], playback latency [{ranges.get('playback')}]")
    expected = f"{args.period} {args.period}"
    if ranges != {"capture": expected, "playback": expected}:
        raise Failure(f"the MIDI port reports {ranges or listing!r}, not one period ({args.period}) both ways")


def restart_server(args, processes):
    """Kills the server as a crash would and starts it again under the same name; the
    application must come back on it by itself."""
    processes.end("jack_transport")  # it ends with its server
    processes.end("jackd", as_a_crash=True)
    remove_server_leftovers(args.server)
    time.sleep(2)  # the application finds its device gone
    processes.check_running()
    start_server(processes, args.server, args.period, name="jackd-again")
    deadline = time.monotonic() + RECONNECT_SECONDS
    while not (OUT in ports(processes, CLIENT) and MIDI_IN in ports(processes, CLIENT)):
        if time.monotonic() > deadline:
            raise Failure(f"{RECONNECT_SECONDS} s after the JACK server came back, the application has the ports "
                          f"{ports(processes, CLIENT)}")
        time.sleep(0.2)
    print(f"after the server's restart: ports {', '.join(ports(processes, CLIENT))} back within "
          f"{RECONNECT_SECONDS - (deadline - time.monotonic()):.1f} s")


def quit_and_check_settings(args, processes, app):
    processes.stop(*next(s for s in processes.started if s[1] is app))  # SIGTERM quits as the close button does
    if app.returncode != 0:
        raise Failure(f"the application ended with status {app.returncode}")
    path = os.path.join(args.folder, "." + TITLE, TITLE + ".settings")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    setup = re.search(r'<VALUE name="audioSetup"[^>]*?(/>|>.*?</VALUE>)', text, re.S)
    print(f"audioSetup saved at the quit: {setup.group(0) if setup else None}")
    if not setup or 'deviceType="JACK"' not in setup.group(0):
        raise Failure("the settings saved at the quit do not name the JACK device")


def run_session(args, processes):
    import jack  # after the attempt set the server name, which the library reads when a client opens

    jack.set_error_function(lambda message: None)
    jack.set_info_function(lambda message: None)
    start_server(processes, args.server, args.period)
    app = start_app(args, processes)
    check_midi_latency(args, processes)
    recorder = Recorder(jack, LEAD_IN_SECONDS + ROLL_SECONDS + AFTER_STOP_SECONDS + 10.0)
    try:
        connect_recorder(processes)
        play_midi(args, processes, recorder)
        roll_transport(args, processes, recorder)
        processes.check_running()
        recorder.close()  # before its server goes

        restart_server(args, processes)
        recorder = Recorder(jack, MIDI_SECONDS + 10.0)
        connect_recorder(processes)
        play_midi(args, processes, recorder)
        recorder.close()
        quit_and_check_settings(args, processes, app)
    except BaseException:
        processes.stop_all()  # first, so that the recorder does not wait for a stuck server
        raise
    finally:
        recorder.close()


def connect_recorder(processes):
    wait_for(lambda: connect(processes, OUT, "kr417-recorder:in"), 20, "the connection to the recorder")
    wait_for(lambda: connect(processes, "kr417-recorder:release", MIDI_IN), 20, "the recorder's note-offs")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    add_arguments(parser)
    parser.add_argument("--app", required=True, help="the built standalone application")
    parser.add_argument("--render", required=True, help="the built kr417-render, which makes the test's sound")
    args = parser.parse_args()
    if missing_tools(("jackd", "jack_midiseq", "jack_transport", "jack_lsp", "jack_connect", "jack_wait", "xdotool")):
        return 1
    if not os.environ.get("DISPLAY"):
        print("no DISPLAY: run this in xvfb-run", file=sys.stderr)
        return 1
    if args.attempt:
        return run_attempt(args, lambda processes: run_session(args, processes))
    return run_attempts(args, "app")


if __name__ == "__main__":
    sys.exit(main())
