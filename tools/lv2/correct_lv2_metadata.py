#!/usr/bin/env python3
"""Corrects the Turtle that JUCE 7.0.5's LV2 helper writes into the bundle.

- Scale points: the helper writes each choice's rdf:value as a normalised position (0 to 1)
  while the parameter's lv2:minimum and lv2:maximum are the real range, so hosts put the
  labels at the wrong values (Key reads "C, B, B, ..."). Each value is moved into the range.
- The maintainer's mailbox is written as a relative IRI; it becomes a mailto: IRI.
- Every one of the 128 program slots becomes a preset, the empty ones labelled "-": a host's
  preset menu would list a hundred and ten "-". Only the slots that hold a sound stay.

Run once after every link of the LV2 target (the helper rewrites the files each time); a
second run on corrected files changes nothing.
"""
import re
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


def correct(text):
    blocks = re.split(r"(?m)^(?=plug:)", text)
    text = "".join(correct_parameter(b) for b in blocks)
    statements = re.split(r"(?m)^(?=<)", text)
    text = "".join(s for s in statements if not is_empty_program_slot(s))
    return re.sub(r"foaf:mbox <(?!mailto:)([^>]+@[^>]+)>", r"foaf:mbox <mailto:\1>", text)


def main():
    bundle = Path(sys.argv[1])
    for ttl in sorted(bundle.glob("*.ttl")):
        original = ttl.read_text(encoding="utf-8")
        corrected = correct(original)
        if corrected != original:
            temporary = ttl.with_name("." + ttl.name + ".tmp")
            temporary.write_text(corrected, encoding="utf-8")
            temporary.replace(ttl)


if __name__ == "__main__":
    main()
