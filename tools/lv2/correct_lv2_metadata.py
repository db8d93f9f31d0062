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
- The parameters are properties (patch:writable) only, and a host such as Ardour 7 never reads
  a property's value back from the plug-in: it showed 0 for every control. Each parameter
  becomes a control input port instead (symbol: the parameter's id; index: after the helper's
  ports), whose default is the value the plug-in starts with, and each preset sets every port
  to its factory preset's value. The plug-in's entry point reads these ports
  (source/plugin/LV2ParameterPorts.cpp).

Usage: correct_lv2_metadata.py BUNDLE [PRESET_STATES_PROGRAM]

Without the program, ports start at the parameters' defaults and presets set no ports.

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


def port_values(values):
    return "\tlv2:port " + " , ".join(f'[ lv2:symbol "{symbol}" ; pset:value {value} ]'
                                      for symbol, value in values.items()) + " ;\n"


def with_factory_state(statement, factory):
    """A preset statement whose state is a program number gets its label's whole state, and a
    value for every parameter port."""
    if "a pset:Preset" not in statement or not PROGRAM_STATE.search(statement):
        return statement
    label = re.search(r'rdfs:label "([^"]*)" ;', statement).group(1)
    if label not in factory.states:
        raise SystemExit(f"correct_lv2_metadata: no factory preset named \"{label}\" for the LV2 preset")
    # The wrapper's state text is Base64 with a length prefix: nothing in it needs escaping.
    statement = PROGRAM_STATE.sub(
        lambda m: f'state:state [ <{m.group(1)}:StateString> "{factory.states[label]}" ; ]', statement)
    return statement.replace("\tstate:state [", port_values(factory.values[label]) + "\tstate:state [", 1)


PORT_LIST_END = "\t] ;\n\topts:supportedOption"


def parameter_blocks(text):
    """The id and statements of each parameter the helper declares, by id."""
    return {m.group(1): m.group(0) for m in re.finditer(r"(?ms)^plug:(\w+)\n\ta lv2:Parameter ;.*?\.\n", text)}


def as_ports(text, start_values):
    """The plug-in's parameters as control input ports instead of properties."""
    writable = re.search(r"\tpatch:writable((?:\s*plug:\w+\s*,)*\s*plug:\w+)\s*;\n", text)
    if writable is None or PORT_LIST_END not in text:
        return text  # no parameters, or already ports
    order = re.findall(r"plug:(\w+)", writable.group(1))
    blocks = parameter_blocks(text)
    index = max(int(i) for i in re.findall(r"lv2:index (\d+) ;", text)) + 1
    ports = ""
    for symbol in order:
        block = blocks[symbol]
        field = lambda name: re.search(r"\t" + name + r" ([^\n]*?)(?: ;| \.)?\n", block + "\n").group(1).strip()
        start = start_values.get(symbol, field("lv2:default")) if start_values else field("lv2:default")
        ports += ("\t] , [\n"
                  "\t\ta lv2:InputPort , lv2:ControlPort ;\n"
                  f"\t\tlv2:index {index} ;\n"
                  f'\t\tlv2:symbol "{symbol}" ;\n'
                  f"\t\tlv2:name {field('rdfs:label')} ;\n"
                  f"\t\tlv2:default {start} ;\n"
                  f"\t\tlv2:minimum {field('lv2:minimum')} ;\n"
                  f"\t\tlv2:maximum {field('lv2:maximum')} ;\n")
        properties = re.search(r"\tlv2:portProperty ([^;]*?) ;", block)
        if properties:
            ports += f"\t\tlv2:portProperty {properties.group(1).strip()} ;\n"
        points = re.search(r"(?s)\tlv2:scalePoint (.*?) \.\n", block + "\n")
        if points:
            ports += "\t\tlv2:scalePoint " + points.group(1).replace("\n\t", "\n\t\t") + " ;\n"
        index += 1
    text = re.sub(r"\tpatch:(?:writable|readable)(?:\s*plug:\w+\s*,)*\s*plug:\w+\s*;\n", "", text)
    return text.replace(PORT_LIST_END, ports + PORT_LIST_END, 1)


def correct(text, factory=None):
    blocks = re.split(r"(?m)^(?=plug:)", text)
    text = "".join(correct_parameter(b) for b in blocks)
    text = as_ports(text, factory.start if factory else None)
    statements = re.split(r"(?m)^(?=<)", text)
    statements = [s for s in statements if not is_empty_program_slot(s)]
    if factory is not None:
        statements = [with_factory_state(s, factory) for s in statements]
    text = "".join(statements)
    return re.sub(r"foaf:mbox <(?!mailto:)([^>]+@[^>]+)>", r"foaf:mbox <mailto:\1>", text)


class FactorySounds:
    """What the program prints: the start values, and each preset's state and values."""

    def __init__(self, program):
        printed = subprocess.run([program], check=True, stdout=subprocess.PIPE, text=True).stdout
        self.start, self.states, self.values = {}, {}, {}
        for line in printed.splitlines():
            fields = line.split("\t")
            if fields[0] == "start" and len(fields) == 2:
                self.start = self.parse_values(fields[1])
            elif fields[0] == "preset" and len(fields) == 4:
                self.states[fields[1]] = fields[2]
                self.values[fields[1]] = self.parse_values(fields[3])
        if not self.states or not self.start:
            raise SystemExit(f"correct_lv2_metadata: {program} printed no preset states")

    @staticmethod
    def parse_values(text):
        return dict(pair.split("=", 1) for pair in text.split())


def main():
    bundle = Path(sys.argv[1])
    factory = FactorySounds(sys.argv[2]) if len(sys.argv) > 2 else None
    for ttl in sorted(bundle.glob("*.ttl")):
        original = ttl.read_text(encoding="utf-8")
        corrected = correct(original, factory)
        if corrected != original:
            temporary = ttl.with_name("." + ttl.name + ".tmp")
            temporary.write_text(corrected, encoding="utf-8")
            temporary.replace(ttl)


if __name__ == "__main__":
    main()
