#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora (tests/fuzz/corpus/TARGET/) from the factory presets
and from small MIDI files and host sessions made here. Run again after the formats change."""
import base64
import pathlib
import re
import struct

here = pathlib.Path(__file__).resolve().parent
presets = here.parents[1] / "assets" / "presets"
corpus = here / "corpus"

def preset(name):
    return (presets / f"{name}.kr417preset").read_bytes()

def write(target, name, data):
    folder = corpus / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)

def state_blob(xml_text):
    """The framework's binary state: "VC2!", the text's length, the text on one line, a zero."""
    text = re.sub(rb"\r?\n\s*", b"", xml_text.split(b"?>", 1)[1]).strip()
    text = b'<?xml version="1.0" encoding="UTF-8"?> ' + text
    return b"VC2!" + struct.pack("<I", len(text) + 1) + text + b"\0"

def banks_attribute(xml_text):
    return re.search(rb'banks="([^"]*)"', xml_text).group(1)

# Host state blobs and preset files: one of each model, one with a value that is not a number.
for name in ["303 Subtle Acc", "202 Wobbly", "BB Delay Growl"]:
    write("state_blob", name.replace(" ", "_") + ".bin", state_blob(preset(name)))
    write("preset_text", name.replace(" ", "_") + ".kr417preset", preset(name))
nan_preset = preset("Bubblin").replace(b'id="vcf_res" value="', b'id="vcf_res" value="nan" old="', 1)
write("preset_text", "nan_value.kr417preset", nan_preset)
write("state_blob", "nan_value.bin", state_blob(nan_preset))

# Banks: a form byte (odd: blob, even: attribute text), six sequencer setting bytes, the rest.
settings = bytes([11, 9, 15, 2, 1, 0])
write("banks", "blob_classic_303.bin", b"\x01" + settings + base64.b64decode(banks_attribute(preset("Classic 303 Acid"))))
write("banks", "attribute_rolando.bin", b"\x00" + settings + banks_attribute(preset("Rolando 202")))
write("banks", "attribute_short.bin", b"\x00" + settings + banks_attribute(preset("Bubblin"))[:-4])

# MIDI files.
def varlen(value):
    out = [value & 0x7F]
    while value > 0x7F:
        value >>= 7
        out.insert(0, 0x80 | (value & 0x7F))
    return bytes(out)

def track(events):
    body = b"".join(varlen(delta) + data for delta, data in events) + b"\x00\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(body)) + body

def midi(division, tracks, fmt=1):
    return b"MThd" + struct.pack(">IHHh", 6, fmt, len(tracks), division) + b"".join(tracks)

notes = []
for i, note in enumerate([45, 57, 48, 45, 52, 43, 45, 60]):
    notes += [(0 if i == 0 else 120, bytes([0x90, note, 100 + (i % 2) * 27])), (240, bytes([0x80, note, 0]))]
write("midi_file", "notes_480ppq.mid", midi(480, [track([(0, b"\xff\x51\x03\x07\xa1\x20")] + notes)]))
write("midi_file", "running_status_sysex.mid", midi(96, [track([
    (0, b"\xf0\x03\x7e\x09\xf7"), (0, b"\x90\x30\x60"), (24, b"\x32\x60"), (24, b"\x30\x00"), (24, b"\x32\x00"),
    (0, b"\xc0\x03"), (12, b"\x90\x24\x7f"), (96, b"\x80\x24\x40")])], fmt=0))
smpte = struct.unpack(">h", bytes([0x100 - 25, 40]))[0]
write("midi_file", "timecode_two_tracks.mid", midi(smpte, [
    track([(0, b"\x90\x2d\x64"), (500, b"\x80\x2d\x00")]), track([(250, b"\x91\x39\x70"), (250, b"\x81\x39\x00")])]))

# Host sessions for processBlock: a header (rate, channels, announced block size), then commands.
def u32(value):
    return struct.pack("<I", value)

def header(rate_index, stereo, max_block):
    return bytes([rate_index, 1 if stereo else 0]) + u32(max_block)

def block(n):
    return b"\x04" + u32(n)

def param(index, value):
    return b"\x02" + bytes([index, 3]) + struct.pack("<H", round(value * 65535))

def raw_param(index, value):
    return b"\x02" + bytes([index, 0]) + struct.pack("<f", value)

def note_on(note, velocity, offset):
    return b"\x00" + bytes([2, 0x90, note, velocity]) + u32(offset + 16)

def note_off(note, offset):
    return b"\x00" + bytes([2, 0x80, note, 0]) + u32(offset + 16)

def transport(playing, bpm, ppq_sixteenths):
    return b"\x03" + bytes([(1 if playing else 0) | 8 | 32]) + u32(bpm - 1) + struct.pack("<h", ppq_sixteenths)

SEQ_ON, MODEL, VCF_RES, POLY, DEL_MIX, FX_ON = 22, 0, 13, 52, 37, 33
write("process_stream", "notes_48k_stereo.bin", header(2, True, 512)
      + note_on(45, 100, 0) + block(512) + block(512) + note_off(45, 100) + note_on(57, 127, 200) + block(512)
      + block(0) + block(7) + block(4096))
write("process_stream", "sequencer_44k_mono.bin", header(1, False, 1024)
      + param(SEQ_ON, 1.0) + param(MODEL, 1.0) + param(VCF_RES, 0.9) + transport(True, 138, 0)
      + b"".join(block(1024) for _ in range(12)) + transport(False, 138, 0) + block(1024))
write("process_stream", "poly_hostile_values_192k.bin", header(6, True, 8192)
      + param(POLY, 1.0) + param(FX_ON, 1.0) + param(DEL_MIX, 1.0)
      + b"".join(note_on(n, 90, 0) for n in (40, 47, 52, 56, 59, 64, 71))
      + block(8192) + raw_param(VCF_RES, float("nan")) + raw_param(DEL_MIX, float("inf")) + raw_param(MODEL, -3.0)
      + block(8192) + b"\x06" + b"\x07" + block(1))
