#!/usr/bin/python3
"""The LV2 plug-in in jalv shows the host the values it plays with.

Runs a JACK server of its own on the dummy driver and the plug-in in the console jalv. Hosts such
as Ardour show, save and restore an LV2 plug-in's control ports, and never read a value back
from a property; the parameters are control ports, and jalv's "controls" command prints the
host's view of them. It is read three times: after the start (the plug-in plays its default
preset), after choosing one of the bundle's presets ("preset URI"), and after starting from a
saved state ("-l DIR", the ports and the plug-in's state as jalv saves them). Each time the
host's values must be the sound's own, as its factory preset file holds them; a host that
shows other values makes a control jump when the user first touches it.

Every process started here is ended by its PID; every wait has a time limit.
"""

import argparse
import os
import re
import subprocess
import sys
import time
import xml.etree.ElementTree as ElementTree

from jack_session import Failure, add_arguments, missing_tools, ports, run_attempt, run_attempts, start_server, \
    wait_for

WATCHED = ["seq_on", "seq_mode", "vcf_res", "model", "vcf_freq"]
DEFAULT_PRESET = "303 Subtle Acc"
LOADED_PRESET = "Classic 303 Acid"
SAVED_PRESET = "Bubblin"
NUMBER = r"-?[0-9.]+(?:[eE][-+]?[0-9]+)?"


def preset_values(folder, label):
    """The watched parameters' values in a factory preset file."""
    root = ElementTree.parse(os.path.join(folder, label + ".kr417preset")).getroot()
    values = {p.get("id"): float(p.get("value")) for p in root.iter("PARAM")}
    return {name: values[name] for name in WATCHED}


def bundle_turtle(bundle):
    text = ""
    for name in sorted(os.listdir(bundle)):
        if name.endswith(".ttl"):
            with open(os.path.join(bundle, name), encoding="utf-8") as f:
                text += f.read() + "\n"
    return text


def bundle_presets(turtle):
    """Label to (preset URI, its lv2:port and state:state statements)."""
    found = {}
    for statement in re.split(r"(?m)^(?=<)", turtle):
        uri = re.match(r"<([^>]+)>\s+a pset:Preset", statement)
        label = re.search(r'rdfs:label "([^"]*)"', statement)
        state = re.search(r"state:state \[.*?\]", statement, re.S)
        ports = re.search(r"lv2:port \[[^\n]*\] ;", statement)
        if uri and label and state:
            found[label.group(1)] = (uri.group(1), (ports.group(0) + "\n\t" if ports else "") + state.group(0))
    return found


def write_saved_state(folder, uri, state_statement):
    """A state folder as jalv saves one, holding a preset's port values and state."""
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "state.ttl"), "w", encoding="utf-8") as f:
        f.write("@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                "@prefix xsd: <http://www.w3.org/2001/XMLSchema#> .\n\n"
                f"<>\n\ta pset:Preset ;\n\tlv2:appliesTo <{uri}> ;\n\t{state_statement} .\n")


def host_view(processes, args, name, arguments=(), command=None):
    """The console jalv with the plug-in for a moment of playing, after an optional command:
    the watched parameters as its controls hold them."""
    jalv = processes.start(name, ["stdbuf", "-oL", "jalv", "-x", "-n", "kr417"] + list(arguments) + [args.uri],
                           stdin=subprocess.PIPE)
    wait_for(lambda: "kr417:audio_out_1" in ports(processes, "kr417:"), 30, "the plug-in's ports in jalv")
    if command:
        jalv.stdin.write((command + "\n").encode())
        jalv.stdin.flush()
        time.sleep(0.5)  # some periods, in which jalv applies it
    jalv.stdin.write(b"controls\n")
    jalv.stdin.flush()
    log_path = os.path.join(processes.folder, name + ".log")

    def listings():
        """jalv lists every control at its start, and again for the command: the values of each
        list, the prompt cut off."""
        with open(log_path, "rb") as f:
            dump = f.read().decode(errors="replace")
        return [dict(re.findall(r"(\w+) = (" + NUMBER + ")", chunk)) for chunk in re.split(r"\n(?:> )?(?=model = )", dump)[1:]]

    wait_for(lambda: len(listings()) >= 2 and all(n in listings()[-1] for n in WATCHED), 10, "jalv's list of controls")
    for started in processes.started:
        if started[0] == name:
            processes.finite.add(name)
            processes.stop(*started)
    return {n: float(listings()[-1][n]) for n in WATCHED}


def compare(stage, heard, expected):
    print(f"{stage}: the host shows " + ", ".join(f"{k} {heard[k]:g}" for k in WATCHED) +
          "; the sound has " + ", ".join(f"{k} {expected[k]:g}" for k in WATCHED))
    return [f"{stage}: {k} is {heard[k]:g} in the host, {expected[k]:g} in the sound"
            for k in WATCHED if abs(heard[k] - expected[k]) > 1e-4]


def run_session(args, processes):
    presets = bundle_presets(bundle_turtle(args.bundle))
    for label in (LOADED_PRESET, SAVED_PRESET):
        if label not in presets:
            raise Failure(f"the bundle has no preset labelled {label}")
    start_server(processes, args.server, args.period)
    saved = os.path.join(processes.folder, "saved-state")
    write_saved_state(saved, args.uri, presets[SAVED_PRESET][1])

    problems = compare("after the start", host_view(processes, args, "jalv"),
                       preset_values(args.presets, DEFAULT_PRESET))
    problems += compare(f"with the preset {LOADED_PRESET}",
                        host_view(processes, args, "jalv-preset", command="preset " + presets[LOADED_PRESET][0]),
                        preset_values(args.presets, LOADED_PRESET))
    problems += compare(f"from a saved state ({SAVED_PRESET})",
                        host_view(processes, args, "jalv-state", ["-l", saved]),
                        preset_values(args.presets, SAVED_PRESET))
    if problems:
        raise Failure("; ".join(problems))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    add_arguments(parser)
    parser.add_argument("--presets", required=True, help="the folder of the factory preset files")
    args = parser.parse_args()
    if missing_tools(("jackd", "jalv", "stdbuf", "jack_lsp", "jack_wait")):
        return 1
    if args.attempt:
        return run_attempt(args, lambda processes: run_session(args, processes))
    return run_attempts(args, "values")


if __name__ == "__main__":
    sys.exit(main())
