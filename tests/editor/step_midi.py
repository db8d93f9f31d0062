"""The notes of exported pattern files, read with midicsv, and the saved sound out of the
standalone's settings file. Used by the real-window test of the step view.

  step_midi.py steps FILE.mid            print "STEP NOTE VELOCITY" per sounding step
  step_midi.py state SETTINGS OUT        write the sound the application saved as a state file
  step_midi.py differ BASE.mid EDITED.mid STEP...
                                         fail unless the files differ at each STEP and nowhere else
"""

import subprocess
import sys
import xml.etree.ElementTree as ElementTree

TICKS_PER_STEP = 240  # a sixteenth at 960 ticks per quarter note
BASE64_CHARS = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"


def steps(path):
    """{step: (note, velocity)} of the note-ons in the file."""
    csv = subprocess.run(["midicsv", path], check=True, capture_output=True, text=True).stdout
    found = {}
    for line in csv.splitlines():
        fields = [f.strip() for f in line.split(",")]
        if len(fields) == 6 and fields[2] == "Note_on_c" and int(fields[5]) > 0:
            found[int(fields[1]) // TICKS_PER_STEP] = (int(fields[4]), int(fields[5]))
    return found


def saved_state(settings, out):
    value = next(v.get("val") for v in ElementTree.parse(settings).getroot().iter("VALUE")
                 if v.get("name") == "filterState")
    size, text = value.split(".", 1)
    bits = sum(BASE64_CHARS.index(c) << (6 * i) for i, c in enumerate(text))
    with open(out, "wb") as f:
        f.write((bits & ((1 << (8 * int(size))) - 1)).to_bytes(int(size), "little"))


def main():
    if sys.argv[1] == "steps":
        for step, (note, velocity) in sorted(steps(sys.argv[2]).items()):
            print(step, note, velocity)
    elif sys.argv[1] == "state":
        saved_state(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "differ":
        base, edited = steps(sys.argv[2]), steps(sys.argv[3])
        wanted = {int(s) for s in sys.argv[4:]}
        differing = {s for s in range(16) if base.get(s) != edited.get(s)}
        if differing != wanted:
            print("the files differ at steps %s, not %s\nbase   %s\nedited %s"
                  % (sorted(differing), sorted(wanted), base, edited), file=sys.stderr)
            sys.exit(1)


if __name__ == "__main__":
    main()
