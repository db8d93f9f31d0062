"""The record of an install: its files with their SHA-256, the files the user changed since, the
folders it created, and, while the install is under way, the token its temporary files carry.

Written before the install changes anything and again when it is done, so that an interrupted
install leaves a record of everything it may have written. Paths are relative to the install's
folder. The first format held absolute paths; it is read for the installs it made.
"""

import os
import re

from prefix_folder import Refusal, is_plain, shown

HEADER = "# kr417 install manifest 2"
FIRST_HEADER = "# kr417 install manifest 1"
DIGEST = re.compile(r"[0-9a-f]{64}")
TOKEN = re.compile(r"[0-9a-f]{16}")


class Manifest:
    def __init__(self, token=None):
        self.token = token   # while an install is under way: its temporary files' names carry it
        self.files = {}      # relative path -> the SHA-256 sums it may have as installed
        self.kept = set()    # relative paths of installed files the user changed, left as they are
        self.folders = set()  # relative paths of folders the install created ('.' the folder itself)
        self.sources = {}    # the manifest files this was read from -> their SHA-256

    def text(self):
        lines = [HEADER] + ([f"installing {self.token}"] if self.token else [])
        lines += [f"folder {p}" for p in sorted(self.folders)]
        lines += [f"file {d} {p}" for p in sorted(self.files) for d in sorted(self.files[p])]
        lines += [f"kept {p}" for p in sorted(self.kept)]
        return ("\n".join(lines) + "\n").encode("utf-8")

    @classmethod
    def parse(cls, data, where, root):
        """The manifest in data (read from where); root is the install's folder, for the first format."""
        def refuse(why):
            raise Refusal(f"{shown(where)}: {why}; not touching anything")

        try:
            lines = data.decode("utf-8").split("\n")
        except UnicodeDecodeError:
            refuse("not UTF-8 text")
        if lines[0] not in (HEADER, FIRST_HEADER):
            refuse("not a kr417 install manifest")
        first = lines[0] == FIRST_HEADER
        manifest = cls()
        for line in filter(None, lines[1:]):
            kind, _, rest = line.partition(" ")
            if kind == "file":
                digest, _, path = rest.partition(" ")
                path = relative(path, root, first, False)
                if not DIGEST.fullmatch(digest):
                    refuse(f"unreadable line {line!r}")
                if path is None:
                    refuse(f"the line {line!r} names no plain path inside {shown(root)}")
                manifest.files.setdefault(path, set()).add(digest)
            elif kind == "folder":
                path = relative(rest, root, first, True)
                if path is None and not (first and is_above(rest, root)):
                    refuse(f"the line {line!r} names no plain path inside {shown(root)}")
                if path is not None:
                    manifest.folders.add(path)
            elif kind == "kept" and not first and relative(rest, root, first, False) is not None:
                manifest.kept.add(rest)
            elif kind == "installing" and not first and TOKEN.fullmatch(rest) and manifest.token is None:
                manifest.token = rest
            else:
                refuse(f"unreadable line {line!r}")
        return manifest


def relative(path, root, absolute, folder):
    """path as a plain path inside the install's folder, or None when it is anything else."""
    if absolute:
        if not path.startswith("/") or os.path.normpath(path) != path:
            return None
        if path == root:
            return "." if folder else None
        if not path.startswith(root.rstrip("/") + "/"):
            return None
        path = path[len(root.rstrip("/")) + 1:]
    if path == "." and folder:
        return path
    parts = path.split("/")
    if path.startswith("/") or any(p in ("", ".", "..") for p in parts) or not is_plain(path):
        return None
    return path


def is_above(path, root):
    """True for a folder that holds the install's folder: the first format recorded the ones it made."""
    return os.path.normpath(path) == path and path.startswith("/") and root.startswith(path.rstrip("/") + "/")
