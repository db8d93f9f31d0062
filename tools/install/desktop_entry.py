"""The desktop menu entry of the installed application."""

APP = "kr417-squelchforge"
PRODUCT = "KR-417 Squelchforge"


def string_value(text):
    """text as a value of the entry's string type, whose escapes give a backslash a backslash.
    Control characters are refused before this: their escapes would not survive the Exec rules."""
    return text.replace("\\", "\\\\")


def exec_value(path):
    """A program path as the Exec key wants it: quoted when it holds a reserved character, with
    ", `, $ and \\ escaped inside the quotes; then the string type's escapes, and % doubled for the
    field codes."""
    if all(c.isalnum() or c in "/._-+" for c in path):
        return path
    quoted = '"' + "".join("\\" + c if c in '"`$\\' else c for c in path) + '"'
    return string_value(quoted).replace("%", "%%")


def desktop_entry(program):
    return "\n".join([
        "[Desktop Entry]",
        "Type=Application",
        f"Name={PRODUCT}",
        "GenericName=Acid Bass Synthesizer",
        "Comment=Acid bass synthesizer with three bass-machine models and an acid sequencer",
        f"Exec={exec_value(program)}",
        f"TryExec={string_value(program)}",
        f"Icon={APP}",
        "Terminal=false",
        "Categories=AudioVideo;Audio;Midi;",
        "Keywords=synthesizer;acid;bass;303;sequencer;JACK;",
        "StartupNotify=true",
        "",
    ]).encode()
