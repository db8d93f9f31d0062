#!/usr/bin/env python3
"""Corrects the Turtle that JUCE 7.0.5's LV2 helper writes into the bundle.

- Scale points: the helper writes each choice's rdf:value as a normalised position (0 to 1)
  while the parameter's lv2:minimum and lv2:maximum are the real range, so hosts put the
  labels at the wrong values (Key reads "C, B, B, ..."). Each value is moved into the range.
- The maintainer's mailbox is written as a relative IRI; it becomes a mailto: IRI.
- Every one of the 128 program slots becomes a preset, the empty ones labelled "-": a host's
  preset menu would list a hundred and ten "-". Only the slots that hold a sound stay.
- Each preset holds only a program number, which picks a file by its place in the user's preset
  folder: once the user adds a preset, "Bubblin" plays another sound. With the program that
  prints the factory presets' states (kr417-lv2-preset-states), each preset holds the whole
  state of the factory preset of its label instead; its URI and label stay.

Usage: correct_lv2_metadata.py BUNDLE [PRESET_STATES_PROGRAM]

Run once after every link of the LV2 target (the helper rewrites the files each time); a
second run on corrected files changes nothing.
"""
import re
import subprocess
import sys
from pathlib import Path

NUMBER = r"-?[0-9.]+(?:[eE][-+]?[0-9]+)?"


def number_text(value):
    rounded = round(value)
    return str(rounded) if abs(value - rounded) < 1e-4 else f"{value:.9g}"


def correct_parameter(block):
    """One parameter's statements, from 'plug:<id>' to its closing ' .'."""
    if "lv2:scalePoint" not in block:
        return block
    low = float(re.search(r"lv2:minimum (" + NUMBER + ")", block).group(1))
    high = float(re.search(r"lv2:maximum (" + NUMBER + ")", block).group(1))
    values = [float(v) for v in re.findall(r"rdf:value (" + NUMBER + ")", block)]
    if values and max(values) <= 1.0 and high > 1.0:
        # Still normalised: the largest choice sits at 1 while the range ends above it.
        block = re.sub(r"rdf:value (" + NUMBER + ")",
                       lambda m: "rdf:value " + number_text(low + float(m.group(1)) * (high - low)),
                       block)
    return block


def is_empty_program_slot(statement):
    return "a pset:Preset" in statement and 'rdfs:label "-" ;' in statement


PROGRAM_STATE = re.compile(r'state:state \[ <([^>]+):Program> "[0-9]+"\^\^xsd:int ; \]')


def with_factory_state(statement, states):
    """A preset statement whose state is a program number gets its label's whole state."""
    if "a pset:Preset" not in statement or not PROGRAM_STATE.search(statement):
        return statement
    label = re.search(r'rdfs:label "([^"]*)" ;', statement).group(1)
    if label not in states:
        raise SystemExit(f"correct_lv2_metadata: no factory preset named \"{label}\" for the LV2 preset")
    # The wrapper's state text is Base64 with a length prefix: nothing in it needs escaping.
    return PROGRAM_STATE.sub(lambda m: f'state:state [ <{m.group(1)}:StateString> "{states[label]}" ; ]',
                             statement)


def correct(text, states=None):
    blocks = re.split(r"(?m)^(?=plug:)", text)
    text = "".join(correct_parameter(b) for b in blocks)
    statements = re.split(r"(?m)^(?=<)", text)
    statements = [s for s in statements if not is_empty_program_slot(s)]
    if states is not None:
        statements = [with_factory_state(s, states) for s in statements]
    text = "".join(statements)
    return re.sub(r"foaf:mbox <(?!mailto:)([^>]+@[^>]+)>", r"foaf:mbox <mailto:\1>", text)


def factory_states(program):
    """Preset name to state text, from the lines "NAME<tab>STATE" the program prints."""
    printed = subprocess.run([program], check=True, stdout=subprocess.PIPE, text=True).stdout
    states = dict(line.split("\t", 1) for line in printed.splitlines() if "\t" in line)
    if not states:
        raise SystemExit(f"correct_lv2_metadata: {program} printed no preset states")
    return states


def main():
    bundle = Path(sys.argv[1])
    states = factory_states(sys.argv[2]) if len(sys.argv) > 2 else None
    for ttl in sorted(bundle.glob("*.ttl")):
        original = ttl.read_text(encoding="utf-8")
        corrected = correct(original, states)
        if corrected != original:
            temporary = ttl.with_name("." + ttl.name + ".tmp")
            temporary.write_text(corrected, encoding="utf-8")
            temporary.replace(ttl)


if __name__ == "__main__":
    main()
