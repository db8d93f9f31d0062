#!/usr/bin/python3
"""The LV2 plug-in in jalv sends its sequencer's notes on its MIDI output, swung or straight.

Runs a JACK server of its own on the dummy driver, two instances of the plug-in in jalv (one
straight, one at 66.67 % swing), a recorder of both MIDI outputs, and jack_transport as timebase
master at 125 bpm. The transport rolls for about two and a half seconds and stops. Every
note-on must lie on the grid of sixteenths (120 ms), the straight ones on it, the swung ones
on every second step late by (66.67 - 50) / 50 of a step; after the stop no note is left on.

Every process started here is ended by its PID; every wait has a time limit.
"""

import argparse
import os
import subprocess
import sys

from jack_session import RATE, Failure, TransportControl, add_arguments, missing_tools, run_attempt, run_attempts, \
    start_server, wait_for

TEMPO = 125.0
STEP = RATE * 60.0 / TEMPO / 4.0  # a sixteenth: 5760 samples, 120 ms
ROLL_SECONDS = 2.5
AFTER_STOP_SECONDS = 0.3
SWING = 66.67
TOLERANCE = 1  # samples: the plug-in rounds each step to the nearest sample
INSTANCES = {"kr417-straight": 50.0, "kr417-swung": SWING}


class Recorder:
    """A JACK client that keeps every MIDI message of its inputs with the transport frame."""

    def __init__(self, jack):
        self.jack = jack
        self.client = jack.Client("kr417-midi-recorder", no_start_server=True)
        self.inputs = {name: self.client.midi_inports.register(name) for name in INSTANCES}
        self.messages = {name: [] for name in INSTANCES}  # (transport frame, rolling, bytes)
        self.rolled = False
        self.stopped_at = None  # our own count of samples, at the first cycle after a roll
        self.samples = 0
        self.client.set_process_callback(self._process)
        self.client.activate()

    def _process(self, frames):
        state, position = self.client.transport_query_struct()
        rolling = state == self.jack.ROLLING
        self.rolled = self.rolled or rolling
        if self.rolled and not rolling and self.stopped_at is None:
            self.stopped_at = self.samples
        for name, port in self.inputs.items():
            for offset, data in port.incoming_midi_events():
                self.messages[name].append((position.frame + offset, rolling, bytes(data)))
        self.samples += frames

    def close(self):
        self.client.deactivate()
        self.client.close()


JUCE_BASE64 = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"


def state_folder(folder, uri, swing):
    """An LV2 state for jalv -l: the plug-in's own state blob (the framework's binary XML, in the
    framework's base64 with the size in front) holding the sequencer switched on, no slides and
    the swing. jalv's -c reaches only ports, not the plug-in's parameters."""
    xml = ('<?xml version="1.0" encoding="UTF-8"?>\n<PARAMS>'
           '<PARAM id="seq_on" value="1.0"/><PARAM id="seq_slide" value="0.0"/>'
           f'<PARAM id="seq_swing" value="{swing}"/></PARAMS>').encode()
    blob = b"VC2!" + len(xml).to_bytes(4, "little") + xml + b"\0"
    bits = int.from_bytes(blob, "little")
    text = f"{len(blob)}." + "".join(JUCE_BASE64[(bits >> (6 * i)) & 63] for i in range((len(blob) * 8 + 5) // 6))
    path = os.path.join(folder, f"state-{swing:g}")
    os.makedirs(path, exist_ok=True)
    prefixes = "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n" \
               "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
    with open(os.path.join(path, "manifest.ttl"), "w") as f:
        f.write(prefixes + f"<state.ttl> a pset:Preset ; lv2:appliesTo <{uri}> ; rdfs:seeAlso <state.ttl> .\n")
    with open(os.path.join(path, "state.ttl"), "w") as f:
        f.write(prefixes + f"<> a pset:Preset ; lv2:appliesTo <{uri}> ;\n"
                f"    state:state [ <{uri}:StateString> \"{text}\" ] .\n")
    return path


def run_session(args, processes, jack):
    start_server(processes, args.server, args.period)
    recorder = Recorder(jack)
    try:
        for name, swing in INSTANCES.items():
            processes.start(name, ["jalv", "-x", "-n", name, "-l", state_folder(args.folder, args.uri, swing), args.uri],
                            stdin=subprocess.PIPE)

        def connected():
            processes.check_running()
            done = 0
            for name in INSTANCES:
                outputs = recorder.client.get_ports(name + ":", is_midi=True, is_output=True)
                try:
                    if outputs:
                        if not recorder.client.get_all_connections(recorder.inputs[name]):
                            recorder.client.connect(outputs[0], recorder.inputs[name])
                        done += 1
                except jack.JackError:  # the ports exist a moment before jalv activates them
                    pass
            return done == len(INSTANCES)

        wait_for(connected, 30, "the plug-ins' MIDI outputs in jalv")

        transport = TransportControl(processes)
        transport.set_tempo(recorder.client, TEMPO)
        start = recorder.samples
        transport.command("play")
        wait_for(lambda: recorder.rolled and recorder.samples - start >= ROLL_SECONDS * RATE, 20, "the roll")
        transport.command("stop")
        wait_for(lambda: recorder.stopped_at is not None and recorder.samples - recorder.stopped_at
                 >= AFTER_STOP_SECONDS * RATE, 10, "the time after the stop")
        processes.check_running()
        return {name: list(messages) for name, messages in recorder.messages.items()}
    except BaseException:
        processes.stop_all()
        raise
    finally:
        recorder.close()


def analyse(name, swing, messages):
    notes, sounding, others = [], set(), []
    for frame, rolling, data in messages:
        status = data[0] & 0xF0 if data else 0
        if len(data) != 3 or status not in (0x80, 0x90) or data[0] & 0x0F != 0:
            others.append(data.hex())
            continue
        if status == 0x90 and data[2] > 0:
            sounding.add(data[1])
            if rolling:
                notes.append((frame, data[2]))
        else:
            sounding.discard(data[1])
    if others:
        raise Failure(f"{name}: messages other than note-ons and note-offs on channel 1: {others[:5]}")
    if sounding:
        raise Failure(f"{name}: notes left on after the stop: {sorted(sounding)}")

    late = round((swing - 50.0) / 50.0 * STEP)
    steps = [round((frame - (late if round(frame / STEP) % 2 else 0)) / STEP) for frame, _ in notes]
    deviations = [frame - (k * STEP + (late if k % 2 else 0)) for (frame, _), k in zip(notes, steps)]
    onsets_ms = [f"{frame / RATE * 1000.0:.2f}" for frame, _ in notes[:8]]
    print(f"{name} (swing {swing:g} %): {len(notes)} note-ons in {ROLL_SECONDS:g} s; first onsets (ms): "
          f"{', '.join(onsets_ms)}; steps {steps[:8]}; deviation from the formula "
          f"{min(deviations, default=0):.2f} to {max(deviations, default=0):.2f} samples; "
          f"velocities {sorted(set(v for _, v in notes))}")
    if len(notes) < ROLL_SECONDS * RATE / STEP / 4:
        raise Failure(f"{name}: only {len(notes)} note-ons")
    if not any(k % 2 for k in steps) or not any(k % 2 == 0 for k in steps):
        raise Failure(f"{name}: notes on only even or only odd steps: {steps}")
    off_grid = [(k, d) for k, d in zip(steps, deviations) if abs(d) > TOLERANCE + 0.5]
    if off_grid:
        raise Failure(f"{name}: note-ons off the grid (step, samples from where the formula puts it): {off_grid}")
    if not {v for _, v in notes} <= {92, 118}:
        raise Failure(f"{name}: velocities other than 92 and 118")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    add_arguments(parser)
    args = parser.parse_args()
    if missing_tools(("jackd", "jalv", "jack_transport", "jack_wait")):
        return 1
    if args.attempt:
        return run_attempt(args, lambda processes: run_once(args, processes))
    return run_attempts(args, "midi-output")


def run_once(args, processes):
    import jack  # after the attempt set the server name, which the library reads when a client opens

    jack.set_error_function(lambda message: None)
    jack.set_info_function(lambda message: None)
    recorded = run_session(args, processes, jack)
    processes.stop_all()
    for name, swing in INSTANCES.items():
        analyse(name, swing, recorded[name])


if __name__ == "__main__":
    sys.exit(main())
