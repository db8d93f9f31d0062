#!/usr/bin/python3
"""The LV2 plug-in in jalv refuses damaged state strings and keeps its sound.

Runs a JACK server of its own on the dummy driver, the plug-in in jalv playing notes from
jack_midiseq, and a preset bundle whose presets carry state strings in the framework's Base64
form with hostile size prefixes (which make the framework's decoder ask for all of memory).
jalv applies each preset; it must live on, and the recorded sound must stay as it was. A last,
valid preset that turns the volume down must then silence the output: proof that the presets
did reach the plug-in.

Every process started here is ended by its PID; every wait has a time limit.
"""

import argparse
import os
import struct
import sys
import time

import numpy as np

from jack_session import Failure, add_arguments, connect, missing_tools, ports, run_attempt, run_attempts, \
    start_jalv, start_server, wait_for
from jalv_midi_test import LOOP, NOTES, read_wav

HOSTILE = ["-1.VMjLgTpD", "3000000000.x", "-2147483648.x", "99999999999999999999.x"]
# jalv reads a preset URI of letters, digits, "_", ":" and "#" only (its pattern's "/-." is an empty range).
PRESET_BASE = "urn:kr417test:"
RECORD_SECONDS = 1


def framework_base64(data):
    """The framework's own Base64 form of a block: its size, a dot, six bits per character."""
    table = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
    value = int.from_bytes(data, "little")
    return f"{len(data)}." + "".join(table[(value >> (6 * i)) & 63] for i in range((len(data) * 8 + 5) // 6))


def quiet_state():
    text = b'<?xml version="1.0" encoding="UTF-8"?>\n<PARAMS><PARAM id="volume" value="0.0"/>' \
           b'<PARAM id="seq_on" value="0.0"/></PARAMS>'
    return framework_base64(b"VC2!" + struct.pack("<I", len(text)) + text + b"\0")


def write_bundle(folder, uri, states):
    """A preset bundle with one preset per state string, named hostile0, hostile1, ... quiet."""
    bundle = os.path.join(folder, "kr417-test-presets.lv2")
    os.makedirs(bundle)
    prefixes = ("@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n\n")
    manifest, presets = prefixes, prefixes
    for name, text in states.items():
        preset = f"<{PRESET_BASE}{name}>"
        manifest += f"{preset} a pset:Preset ; lv2:appliesTo <{uri}> ; rdfs:seeAlso <presets.ttl> .\n"
        presets += (f"{preset} a pset:Preset ; lv2:appliesTo <{uri}> ; rdfs:label \"{name}\" ;\n"
                    f"    state:state [ <{uri}:StateString> \"{text}\" ] .\n")
    with open(os.path.join(bundle, "manifest.ttl"), "w") as f:
        f.write(manifest)
    with open(os.path.join(bundle, "presets.ttl"), "w") as f:
        f.write(presets)
    return folder


def rms(audio):
    return float(np.sqrt(np.mean(audio ** 2))) if len(audio) else 0.0


def run_session(args, processes):
    states = {f"hostile{i}": text for i, text in enumerate(HOSTILE)}
    states["quiet"] = quiet_state()
    presets = write_bundle(os.path.join(args.folder, "presets"), args.uri, states)
    processes.env["LV2_PATH"] += os.pathsep + presets

    start_server(processes, args.server, args.period)
    controls = ["kr417_seq_on=0", "kr417_porta=0", "kr417_env_a=0", "kr417_env_r=0", "kr417_fx_on=0"]
    jalv = start_jalv(processes, args.uri, controls)
    wait_for(lambda: "kr417:audio_out_1" in ports(processes, "kr417:") and "kr417:in" in ports(processes, "kr417:"),
             30, "the plug-in's ports in jalv")
    processes.start("jack_midiseq", ["jack_midiseq", "kr417-notes", str(LOOP)] +
                    [str(value) for note in NOTES for value in note])
    wait_for(lambda: "kr417-notes:out" in ports(processes, "kr417-notes:"), 20, "jack_midiseq's port")
    wait_for(lambda: connect(processes, "kr417-notes:out", "kr417:in"), 20,
             "the connection from jack_midiseq to the plug-in")

    def record(name):
        wav = os.path.join(args.folder, name + ".wav")
        recorder = processes.start("jack_rec-" + name, ["jack_rec", "-f", wav, "-d", str(RECORD_SECONDS), "-b", "32",
                                                        "kr417:audio_out_1"], ends_by_itself=True)
        wait_for(lambda: recorder.poll() is not None, RECORD_SECONDS + 20, "jack_rec to finish")
        if recorder.returncode != 0:
            raise Failure(f"jack_rec ended with status {recorder.returncode}")
        return rms(read_wav(wav))

    def command(text):
        jalv.stdin.write((text + "\n").encode())
        jalv.stdin.flush()

    # jalv reads the presets' data only when it lists them.
    command("presets")

    def apply(name):
        jalv.stdin.write(f"preset {PRESET_BASE}{name}\n".encode())
        jalv.stdin.flush()
        time.sleep(0.5)
        processes.check_running()

    before = record("before")
    for i, text in enumerate(HOSTILE):
        try:
            apply(f"hostile{i}")
        except Failure as failure:
            raise Failure(f"the state string {text!r}: {failure}")
    after = record("after")
    apply("quiet")
    quiet = record("quiet")
    print(f"RMS before the damaged states {before:.4f}, after {after:.4f}, after the quiet preset {quiet:.5f}")
    if before < 0.01:
        raise Failure(f"the notes are not audible before the presets (RMS {before:.5f})")
    if not 0.7 < after / before < 1.4:
        raise Failure(f"the sound changed with the damaged states: RMS {before:.4f} became {after:.4f}")
    if quiet > 0.003:
        raise Failure(f"the valid quiet preset did not reach the plug-in (RMS {quiet:.5f})")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    add_arguments(parser)
    args = parser.parse_args()
    if missing_tools(("jackd", "jalv", "jack_midiseq", "jack_rec", "jack_lsp", "jack_connect", "jack_wait")):
        return 1
    if args.attempt:
        return run_attempt(args, lambda processes: run_session(args, processes))
    return run_attempts(args, "state")


if __name__ == "__main__":
    sys.exit(main())
