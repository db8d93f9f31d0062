#!/usr/bin/python3
"""The LV2 plug-in in jalv tells the host the values it plays with.

Runs a JACK server of its own on the dummy driver, a virtual display, and the plug-in in
jalv.gtk3 with jalv's generic controls (the console jalv keeps no value for a parameter the
plug-in announces). jalv's dump of what the plug-in sends its controls shows the host's view of
five parameters: the last value the plug-in announced, or the Turtle default the controls start
at. It is read three times: after the start (the plug-in plays its default preset), after
starting with one of the bundle's presets ("-p URI"), and after starting from a saved state
("-l DIR"). Each time the host's values must be the sound's own, as its factory preset file
holds them; a host that shows other values makes a control jump when the user first touches it.

Every process started here is ended by its PID; every wait has a time limit.
"""

import argparse
import os
import re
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
    """Label to (preset URI, its state:state statement)."""
    found = {}
    for statement in re.split(r"(?m)^(?=<)", turtle):
        uri = re.match(r"<([^>]+)>\s+a pset:Preset", statement)
        label = re.search(r'rdfs:label "([^"]*)"', statement)
        state = re.search(r"state:state \[.*?\]", statement, re.S)
        if uri and label and state:
            found[label.group(1)] = (uri.group(1), state.group(0))
    return found


def turtle_defaults(turtle):
    """The lv2:default of each watched parameter: where jalv's controls start."""
    defaults = {}
    for name in WATCHED:
        block = re.search(r"(?m)^plug:" + name + r"\n(.*?)\n\n", turtle + "\n\n", re.S)
        value = re.search(r"lv2:default (" + NUMBER + ")", block.group(1)) if block else None
        if value is None:
            raise Failure(f"the bundle gives no default for {name}")
        defaults[name] = float(value.group(1))
    return defaults


def write_saved_state(folder, uri, state_statement):
    """A state folder as jalv saves one, holding a preset's state."""
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "state.ttl"), "w", encoding="utf-8") as f:
        f.write("@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                "@prefix xsd: <http://www.w3.org/2001/XMLSchema#> .\n\n"
                f"<>\n\ta pset:Preset ;\n\tlv2:appliesTo <{uri}> ;\n\t{state_statement} .\n")


def start_display(processes):
    """A virtual display of this attempt's own; its name."""
    for number in range(180 + os.getpid() % 500, 180 + os.getpid() % 500 + 40):
        if not os.path.exists(f"/tmp/.X{number}-lock"):
            processes.start("xvfb", ["Xvfb", f":{number}", "-screen", "0", "1024x768x24", "-nolisten", "tcp"])
            wait_for(lambda: os.path.exists(f"/tmp/.X11-unix/X{number}"), 20, "the virtual display")
            return f":{number}"
    raise Failure("no free display number")


def host_view(processes, args, display, defaults, name, arguments=()):
    """jalv.gtk3 with the plug-in for a second of playing: the watched parameters as its
    controls show them (the last value the plug-in sent, else the Turtle default)."""
    env = dict(processes.env, DISPLAY=display)
    saved_env, processes.env = processes.env, env
    try:
        # Line-buffered: jalv does not flush its dump when its output is a file.
        processes.start(name, ["stdbuf", "-oL", "jalv.gtk3", "-g", "-d", "-x", "--jack-name", "kr417"] +
                        list(arguments) + [args.uri])
    finally:
        processes.env = saved_env
    wait_for(lambda: "kr417:audio_out_1" in ports(processes, "kr417:"), 30, "the plug-in's ports in jalv")
    time.sleep(1.0)  # some periods, in which the plug-in tells its values
    for started in processes.started:
        if started[0] == name:
            processes.finite.add(name)
            processes.stop(*started)
    with open(os.path.join(processes.folder, name + ".log"), "rb") as f:
        dump = f.read().decode(errors="replace")
    view = dict(defaults)
    for message in re.split(r"(?m)^## ", dump):
        if not message.startswith("Plugin => UI"):
            continue
        for prop, value in re.findall(r"patch:property <[^>]*:(\w+)>\s*;\s*patch:value \"?(" + NUMBER + ")", message):
            if prop in view:
                view[prop] = float(value)
    return view


def compare(stage, heard, expected):
    print(f"{stage}: the host shows " + ", ".join(f"{k} {heard[k]:g}" for k in WATCHED) +
          "; the sound has " + ", ".join(f"{k} {expected[k]:g}" for k in WATCHED))
    return [f"{stage}: {k} is {heard[k]:g} in the host, {expected[k]:g} in the sound"
            for k in WATCHED if abs(heard[k] - expected[k]) > 1e-4]


def run_session(args, processes):
    turtle = bundle_turtle(args.bundle)
    presets, defaults = bundle_presets(turtle), turtle_defaults(turtle)
    for label in (LOADED_PRESET, SAVED_PRESET):
        if label not in presets:
            raise Failure(f"the bundle has no preset labelled {label}")
    start_server(processes, args.server, args.period)
    display = start_display(processes)
    saved = os.path.join(processes.folder, "saved-state")
    write_saved_state(saved, args.uri, presets[SAVED_PRESET][1])

    problems = compare("after the start", host_view(processes, args, display, defaults, "jalv"),
                       preset_values(args.presets, DEFAULT_PRESET))
    problems += compare(f"with the preset {LOADED_PRESET}",
                        host_view(processes, args, display, defaults, "jalv-preset",
                                  ["-p", presets[LOADED_PRESET][0]]),
                        preset_values(args.presets, LOADED_PRESET))
    problems += compare(f"from a saved state ({SAVED_PRESET})",
                        host_view(processes, args, display, defaults, "jalv-state", ["-l", saved]),
                        preset_values(args.presets, SAVED_PRESET))
    if problems:
        raise Failure("; ".join(problems))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    add_arguments(parser)
    parser.add_argument("--presets", required=True, help="the folder of the factory preset files")
    args = parser.parse_args()
    if missing_tools(("jackd", "jalv.gtk3", "Xvfb", "stdbuf", "jack_lsp", "jack_wait")):
        return 1
    if args.attempt:
        return run_attempt(args, lambda processes: run_session(args, processes))
    return run_attempts(args, "values")


if __name__ == "__main__":
    sys.exit(main())
