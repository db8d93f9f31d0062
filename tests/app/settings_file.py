"""The standalone application's settings file, written before a start as a previous run would
have left it: a sound (the processor's state as the framework keeps it under "filterState") and
other keys. Shared by the tests that start the application."""

import os
import struct
import subprocess
import tempfile
from xml.sax.saxutils import quoteattr

TITLE = "KR-417 Squelchforge"
XML_STATE_MAGIC = 0x21324356  # the framework's binary wrapper around a state element
BASE64_CHARS = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"


def framework_base64(data):
    """The framework's own base-64 text of a memory block: the size, a dot, then six bits a
    character from the lowest bit up."""
    bits = int.from_bytes(data, "little")
    count = (len(data) * 8 + 5) // 6
    return f"{len(data)}." + "".join(BASE64_CHARS[(bits >> (6 * i)) & 63] for i in range(count))


def state_of(render, sets, home):
    """The state blob of the start-up sound with parameters set, as kr417-render saves it."""
    with tempfile.TemporaryDirectory() as folder:
        preset = os.path.join(folder, "sound.kr417preset")
        command = [render, "--save-preset", preset] + [a for s in sets for a in ("--set", s)]
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL, env=dict(os.environ, HOME=home), timeout=60)
        with open(preset, "rb") as f:
            xml = f.read()
    return struct.pack("<II", XML_STATE_MAGIC, len(xml)) + xml + b"\0"


def write_settings(home, render, follow_jack_transport, sound):
    folder = os.path.join(home, "." + TITLE)
    os.makedirs(folder, exist_ok=True)
    values = {"filterState": framework_base64(state_of(render, sound, home)),
              "followJackTransport": "1" if follow_jack_transport else "0"}
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "", "<PROPERTIES>"]
    lines += [f"  <VALUE name={quoteattr(k)} val={quoteattr(v)}/>" for k, v in values.items()]
    lines += ["</PROPERTIES>", ""]
    with open(os.path.join(folder, TITLE + ".settings"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines))
