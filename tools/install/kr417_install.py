#!/usr/bin/python3
"""Installs the built synthesizer where Linux finds it, and takes it away again.

  kr417_install.py install   BUILD SOURCE [--prefix DIR]
  kr417_install.py uninstall [--prefix DIR]

Without --prefix everything goes into the user's own folders: the plug-ins into ~/.vst3 and
~/.lv2, the programs into ~/.local/bin, the desktop entry, icons and manual pages under
~/.local/share. With --prefix DIR: DIR/bin, DIR/lib/vst3, DIR/lib/lv2 and DIR/share.

A manifest records every file written (with its SHA-256) and every folder created. An install
first takes its earlier install away whole, and refuses to start when a file it would write is
there and is not its own. An uninstall removes the files of the manifest that are as it wrote
them, then the folders it created, when they are empty.
"""

import argparse
import hashlib
import os
import stat
import sys
import tempfile

APP = "kr417-squelchforge"
PRODUCT = "KR-417 Squelchforge"
MANIFEST_HEADER = "# kr417 install manifest 1"


class Refusal(Exception):
    pass


class Layout:
    def __init__(self, prefix):
        home = os.path.expanduser("~")
        if prefix is None:
            share = os.path.join(home, ".local", "share")
            self.bin = os.path.join(home, ".local", "bin")
            self.vst3 = os.path.join(home, ".vst3")
            self.lv2 = os.path.join(home, ".lv2")
        else:
            prefix = os.path.abspath(prefix)
            share = os.path.join(prefix, "share")
            self.bin = os.path.join(prefix, "bin")
            self.vst3 = os.path.join(prefix, "lib", "vst3")
            self.lv2 = os.path.join(prefix, "lib", "lv2")
        self.applications = os.path.join(share, "applications")
        self.icons = os.path.join(share, "icons", "hicolor")
        self.man1 = os.path.join(share, "man", "man1")
        self.manifest = os.path.join(share, APP, "install-manifest")


def sha256(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for chunk in iter(lambda: f.read(1 << 20), b""):
            digest.update(chunk)
    return digest.hexdigest()


def desktop_exec(path):
    """A path as the desktop entry's Exec key wants it: quoted when it holds a reserved character."""
    if all(c.isalnum() or c in "/._-+" for c in path):
        return path
    # Inside quotes ", `, $ and \ take a backslash; then the value's own escapes double every
    # backslash, and % is doubled for the field codes.
    quoted = "".join("\\" + c if c in '"`$\\' else c for c in path)
    return ('"' + quoted + '"').replace("\\", "\\\\").replace("%", "%%")


def desktop_entry(program):
    return "\n".join([
        "[Desktop Entry]",
        "Type=Application",
        f"Name={PRODUCT}",
        "GenericName=Acid Bass Synthesizer",
        "Comment=Acid bass synthesizer with three bass-machine models and an acid sequencer",
        f"Exec={desktop_exec(program)}",
        f"TryExec={program}",
        f"Icon={APP}",
        "Terminal=false",
        "Categories=AudioVideo;Audio;Midi;",
        "Keywords=synthesizer;acid;bass;303;sequencer;JACK;",
        "StartupNotify=true",
        "",
    ]).encode()


def planned_files(layout, build, source):
    """(destination, bytes or source path, executable) for every file of the install."""
    artefacts = os.path.join(build, "KR417_artefacts", "Release")
    app = os.path.join(artefacts, "Standalone", PRODUCT)
    render = os.path.join(build, "kr417-render")
    plan = [(os.path.join(layout.bin, APP), app, True),
            (os.path.join(layout.bin, "kr417-render"), render, True)]
    for kind, folder in (("VST3", layout.vst3), ("LV2", layout.lv2)):
        bundle_name = f"{PRODUCT}.{kind.lower()}"
        bundle = os.path.join(artefacts, kind, bundle_name)
        if not os.path.isdir(bundle):
            raise Refusal(f"{bundle} is not built: run ./kr417 build first")
        for root, dirs, files in os.walk(bundle):
            dirs.sort()
            for name in sorted(files):
                path = os.path.join(root, name)
                executable = bool(os.stat(path).st_mode & stat.S_IXUSR)
                plan.append((os.path.join(folder, bundle_name, os.path.relpath(path, bundle)), path, executable))
    program = os.path.join(layout.bin, APP)
    plan.append((os.path.join(layout.applications, APP + ".desktop"), desktop_entry(program), False))
    for size in (48, 128, 256):
        plan.append((os.path.join(layout.icons, f"{size}x{size}", "apps", APP + ".png"),
                     os.path.join(build, "icons", f"{APP}-{size}.png"), False))
    for page in (APP + ".1", "kr417-render.1"):
        plan.append((os.path.join(layout.man1, page), os.path.join(source, "doc", "man", page), False))
    for _, content, _ in plan:
        if isinstance(content, str) and not os.path.isfile(content):
            raise Refusal(f"{content} is missing: run ./kr417 build first")
    return plan


def read_manifest(path):
    """The files (path to SHA-256) and the created folders of an earlier install, or None."""
    if not os.path.exists(path):
        return None
    files, folders = {}, []
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    if not lines or lines[0] != MANIFEST_HEADER:
        raise Refusal(f"{path} is not a kr417 install manifest; not touching anything")
    for line in lines[1:]:
        if not line:
            continue
        kind, _, rest = line.partition(" ")
        if kind == "file":
            digest, _, name = rest.partition(" ")
            files[name] = digest
        elif kind == "folder":
            folders.append(rest)
        else:
            raise Refusal(f"{path}: unreadable line {line!r}; not touching anything")
    return files, folders


def write_atomically(destination, data, executable):
    """Writes beside the target, checks and flushes, then renames into place."""
    folder = os.path.dirname(destination)
    handle, temporary = tempfile.mkstemp(prefix=".kr417-", dir=folder)
    try:
        with os.fdopen(handle, "wb") as f:
            f.write(data)
            f.flush()
            os.fsync(f.fileno())
        with open(temporary, "rb") as f:
            if f.read() != data:
                raise OSError(f"{temporary} does not read back as written")
        os.chmod(temporary, 0o755 if executable else 0o644)
        os.replace(temporary, destination)
    except BaseException:
        if os.path.exists(temporary):
            os.remove(temporary)
        raise


def make_folders(folder, created):
    """Creates a folder and its missing parents, recording each one it creates."""
    missing = []
    while not os.path.isdir(folder):
        if os.path.lexists(folder):
            raise Refusal(f"{folder} is in the way (not a folder)")
        missing.append(folder)
        folder = os.path.dirname(folder)
    for path in reversed(missing):
        os.mkdir(path, 0o755)
        created.append(path)


def remove_install(manifest_path, say):
    """Takes an install away: its unchanged files, then its empty folders, deepest first."""
    earlier = read_manifest(manifest_path)
    if earlier is None:
        return False
    files, folders = earlier
    for path, digest in files.items():
        if not os.path.lexists(path):
            continue
        if os.path.isfile(path) and not os.path.islink(path) and sha256(path) == digest:
            os.remove(path)
        else:
            say(f"kept {path}: changed since it was installed")
    os.remove(manifest_path)
    for folder in sorted(folders, key=lambda p: p.count(os.sep), reverse=True):
        try:
            os.rmdir(folder)
        except OSError:
            pass  # not empty: something of someone else's is in it
    return True


def install(layout, build, source, say):
    plan = planned_files(layout, build, source)
    earlier = read_manifest(layout.manifest)
    ours = set(earlier[0]) if earlier else set()
    in_the_way = [destination for destination, _, _ in plan
                  if os.path.lexists(destination) and destination not in ours]
    if in_the_way:
        raise Refusal("these files are not from an earlier ./kr417 install; move them away first:\n  " +
                      "\n  ".join(in_the_way))
    if earlier:
        remove_install(layout.manifest, say)

    created, written = [], []
    try:
        for destination, content, executable in plan:
            make_folders(os.path.dirname(destination), created)
            if isinstance(content, str):
                with open(content, "rb") as f:
                    content = f.read()
            write_atomically(destination, content, executable)
            written.append(destination)
        make_folders(os.path.dirname(layout.manifest), created)
        lines = [MANIFEST_HEADER] + [f"file {sha256(p)} {p}" for p in written] + [f"folder {p}" for p in created]
        write_atomically(layout.manifest, ("\n".join(lines) + "\n").encode("utf-8"), False)
    except BaseException:
        # Leaves nothing half-installed behind: what this run wrote goes again.
        for path in written:
            if os.path.exists(path):
                os.remove(path)
        for folder in reversed(created):
            try:
                os.rmdir(folder)
            except OSError:
                pass
        raise
    for destination in written:
        say(f"installed {destination}")
    say(f"manifest {layout.manifest}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("command", choices=("install", "uninstall"))
    parser.add_argument("build", nargs="?", help="the build folder (install only)")
    parser.add_argument("source", nargs="?", help="the source folder (install only)")
    parser.add_argument("--prefix", help="install under DIR (DIR/bin, DIR/lib, DIR/share) instead of the home folder")
    args = parser.parse_args()
    layout = Layout(args.prefix)

    def say(text):
        print(text)

    try:
        if args.command == "install":
            if not args.build or not args.source:
                parser.error("install needs the build and source folders")
            install(layout, os.path.abspath(args.build), os.path.abspath(args.source), say)
            if args.prefix is None and os.path.realpath(layout.bin) not in \
                    [os.path.realpath(p) for p in os.environ.get("PATH", "").split(os.pathsep) if p]:
                say(f"note: {layout.bin} is not on your PATH; the menu entry works anyway")
        elif not remove_install(layout.manifest, say):
            print(f"kr417: nothing to uninstall (no {layout.manifest})", file=sys.stderr)
            return 1
        else:
            say(f"uninstalled (manifest {layout.manifest})")
    except Refusal as refusal:
        print(f"kr417: {refusal}", file=sys.stderr)
        return 1
    except OSError as error:
        print(f"kr417: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
