#!/usr/bin/python3
"""Installs the built synthesizer where Linux finds it, and takes it away again.

  kr417_install.py install   BUILD SOURCE [--prefix DIR]
  kr417_install.py uninstall [--prefix DIR]

Without --prefix everything goes into the user's own folders: the plug-ins into ~/.vst3 and
~/.lv2, the programs into ~/.local/bin, the desktop entry, icons and manual pages under
~/.local/share. With --prefix DIR: DIR/bin, DIR/lib/vst3, DIR/lib/lv2 and DIR/share.

Nothing outside that folder (the prefix, or the home folder) is written or removed. A manifest
records every file written (with its SHA-256) and every folder created; it is written before
anything changes, so that an install or uninstall after an interrupted one finishes it or takes
it away. An install replaces its earlier install, keeps the files of it that the user changed
since, and refuses to start when a file it would write is there and is not its own. An
uninstall removes the manifest's files that are as it wrote them, then the folders it created,
when they are empty.
"""

import argparse
import hashlib
import os
import secrets
import stat
import sys

from desktop_entry import APP, PRODUCT, desktop_entry
from install_manifest import Manifest
from prefix_folder import PrefixFolder, Refusal, is_plain, shown

TEMPORARY = ".kr417-"  # then the install's token: the temporary files of an interrupted one are known


class Layout:
    def __init__(self, prefix):
        if prefix is None:
            self.root = os.path.abspath(os.path.expanduser("~"))
            share, self.bin, self.vst3, self.lv2 = ".local/share", ".local/bin", ".vst3", ".lv2"
        else:
            self.root = os.path.abspath(prefix)
            share, self.bin, self.vst3, self.lv2 = "share", "bin", "lib/vst3", "lib/lv2"
        if not is_plain(self.root):
            raise Refusal(f"{shown(self.root)} holds a control character (or bytes that are not UTF-8), "
                          "which the manifest and the menu entry cannot hold; choose a folder name without one")
        self.applications = f"{share}/applications"
        self.icons = f"{share}/icons/hicolor"
        self.man1 = f"{share}/man/man1"
        self.manifest = f"{share}/{APP}/install-manifest"
        self.unfinished_manifest = self.manifest + ".new"

    def path(self, rel):
        return os.path.join(self.root, rel)


class Planned:
    """A file of the install: where it goes, its bytes (or the built file holding them), its SHA-256."""

    def __init__(self, rel, source, executable):
        self.rel, self.source, self.executable = rel, source, executable
        self.digest = hashlib.sha256(self._bytes()).hexdigest()

    def _bytes(self):
        if isinstance(self.source, bytes):
            return self.source
        with open(self.source, "rb") as f:
            return f.read()

    def content(self):
        """The bytes to write, as the manifest records them."""
        data = self._bytes()
        if hashlib.sha256(data).hexdigest() != self.digest:
            raise OSError(f"{self.source} changed during the install")
        return data


def planned_files(layout, build, source):
    artefacts = os.path.join(build, "KR417_artefacts", "Release")
    files = [(f"{layout.bin}/{APP}", os.path.join(artefacts, "Standalone", PRODUCT), True),
             (f"{layout.bin}/kr417-render", os.path.join(build, "kr417-render"), True)]
    for kind, folder in (("VST3", layout.vst3), ("LV2", layout.lv2)):
        bundle_name = f"{PRODUCT}.{kind.lower()}"
        bundle = os.path.join(artefacts, kind, bundle_name)
        if not os.path.isdir(bundle):
            raise Refusal(f"{bundle} is not built: run ./kr417 build first")
        for root, dirs, names in os.walk(bundle):
            dirs.sort()
            for name in sorted(names):
                path = os.path.join(root, name)
                executable = bool(os.stat(path).st_mode & stat.S_IXUSR)
                files.append((f"{folder}/{bundle_name}/{os.path.relpath(path, bundle)}", path, executable))
    files.append((f"{layout.applications}/{APP}.desktop", desktop_entry(layout.path(f"{layout.bin}/{APP}")), False))
    for size in (48, 128, 256):
        files.append((f"{layout.icons}/{size}x{size}/apps/{APP}.png",
                      os.path.join(build, "icons", f"{APP}-{size}.png"), False))
    for page in (APP + ".1", "kr417-render.1"):
        files.append((f"{layout.man1}/{page}", os.path.join(source, "doc", "man", page), False))
    for rel, content, _ in files:
        if isinstance(content, str) and not os.path.isfile(content):
            raise Refusal(f"{content} is missing: run ./kr417 build first")
        if not is_plain(rel):
            raise Refusal(f"{shown(rel)}: a built file's name holds a control character")
    return [Planned(*f) for f in files]


def folders_on_the_way(rels):
    """Every folder holding one of the relative paths, outermost first."""
    folders = {"/".join(rel.split("/")[:depth]) for rel in rels for depth in range(1, rel.count("/") + 1)}
    return sorted(folders, key=lambda f: (f.count("/"), f))


def missing_folders(prefix, exists, rels):
    """The folders to create for the relative paths ('.' for the install's folder itself)."""
    if not exists:
        return ["."] + folders_on_the_way(rels)
    missing = []
    for folder in folders_on_the_way(rels):
        fd = prefix.folder(folder)
        if fd is not None:
            os.close(fd)
        elif prefix.kind(folder) == "absent":
            missing.append(folder)
        else:
            raise Refusal(f"{shown(os.path.join(prefix.path, folder))} is in the way (not a folder)")
    return missing


def remove_folders(prefix, folders):
    for folder in sorted(folders, key=lambda f: -1 if f == "." else f.count("/"), reverse=True):
        prefix.remove_folder(folder)


def load_manifest(prefix, layout):
    """The manifest of an earlier install, or of one interrupted before its manifest got in place."""
    for rel in (layout.manifest, layout.unfinished_manifest):
        data = prefix.read(rel)
        if data is None:
            continue
        try:
            manifest = Manifest.parse(data, layout.path(rel), layout.root)
        except Refusal:
            if rel == layout.manifest:
                raise
            manifest = Manifest()  # cut short while it was written: the install wrote nothing else
        # What the uninstall removes last: the manifest as read, and an unfinished one beside it.
        manifest.sources = {name: hashlib.sha256(content).hexdigest()
                            for name in (layout.manifest, layout.unfinished_manifest)
                            for content in [prefix.read(name)] if content is not None}
        return manifest
    return None


def check_paths(prefix, manifest):
    """Refuses, before anything changes, a manifest path that leads out of the install's folder."""
    for rel in set(manifest.files) | manifest.kept | manifest.folders:
        prefix.kind(rel)


def write_manifest(prefix, layout, manifest):
    prefix.write(layout.manifest, manifest.text(), False, os.path.basename(layout.unfinished_manifest))


def remove_temporaries(prefix, layout, manifest, say):
    """The temporary files an interrupted install left."""
    if manifest.token is None:
        return
    say(f"an earlier install was interrupted (manifest {layout.path(layout.manifest)})")
    for folder in sorted({os.path.dirname(rel) for rel in manifest.files} | {os.path.dirname(layout.manifest)}):
        for rel in prefix.remove_temporaries(folder, TEMPORARY + manifest.token + "-"):
            say(f"removed {layout.path(rel)}: left unfinished")


def sort_out(prefix, layout, exists, plan, earlier):
    """The files to write (absent, or as the earlier install wrote them) and the relative paths to
    keep (changed since); refused when a file of another origin is in the way."""
    writes, kept, in_the_way = [], set(), []
    for entry in plan:
        found = prefix.digest(entry.rel) if exists else None
        if found is None or found in earlier.files.get(entry.rel, ()):
            writes.append(entry)
        elif entry.rel in earlier.files or entry.rel in earlier.kept:
            kept.add(entry.rel)
        else:
            in_the_way.append(shown(layout.path(entry.rel)))
    if in_the_way:
        raise Refusal("these files are not from an earlier ./kr417 install; move them away first:\n  " +
                      "\n  ".join(in_the_way))
    return writes, kept


def install(layout, build, source, say):
    plan = planned_files(layout, build, source)
    with PrefixFolder(layout.root, os.geteuid() == 0) as prefix:
        exists = prefix.open()
        earlier = (load_manifest(prefix, layout) if exists else None) or Manifest()
        check_paths(prefix, earlier)
        writes, kept = sort_out(prefix, layout, exists, plan, earlier)
        planned = {entry.rel for entry in plan}
        manifest_folders = folders_on_the_way([layout.manifest])
        creating = missing_folders(prefix, exists, [e.rel for e in writes] + [layout.manifest])

        journal = Manifest(secrets.token_hex(8))
        journal.folders = earlier.folders | set(creating)
        journal.files = {rel: set(digests) for rel, digests in earlier.files.items() if rel not in kept}
        for entry in writes:
            journal.files.setdefault(entry.rel, set()).add(entry.digest)
        journal.kept = kept

        if not exists:
            prefix.create()
        for folder in creating:
            if folder in manifest_folders:
                prefix.make_folder(folder)
        remove_temporaries(prefix, layout, earlier, say)
        write_manifest(prefix, layout, journal)
        try:
            for rel in sorted(set(earlier.files) - planned):
                if prefix.remove(rel, earlier.files[rel]) == "changed":
                    say(f"kept {layout.path(rel)}: changed since it was installed")
            for folder in creating:
                if folder != "." and folder not in manifest_folders:
                    prefix.make_folder(folder)
            for number, entry in enumerate(writes):
                prefix.write(entry.rel, entry.content(), entry.executable, f"{TEMPORARY}{journal.token}-{number}")
            remove_folders(prefix, earlier.folders - {"."} - set(folders_on_the_way(planned | {layout.manifest})))
            done = Manifest()
            done.files = {entry.rel: {entry.digest} for entry in plan if entry.rel not in kept}
            done.kept = kept
            done.folders = {f for f in journal.folders if prefix.kind(f) == "folder"}
            write_manifest(prefix, layout, done)
        except (OSError, Refusal) as error:
            raise Refusal(f"{error}\nthe install stopped part-way: ./kr417 install again finishes it, "
                          f"./kr417 uninstall takes it away")
    for rel in sorted(kept):
        say(f"kept {layout.path(rel)}: changed since it was installed")
    for entry in writes:
        say(f"installed {layout.path(entry.rel)}")
    say(f"manifest {layout.path(layout.manifest)}")


def uninstall(layout, say):
    """Takes an install away: its unchanged files, then its empty folders. False when there is none."""
    with PrefixFolder(layout.root, os.geteuid() == 0) as prefix:
        manifest = load_manifest(prefix, layout) if prefix.open() else None
        if manifest is None:
            return False
        check_paths(prefix, manifest)
        remove_temporaries(prefix, layout, manifest, say)
        for rel in sorted(manifest.files):
            if prefix.remove(rel, manifest.files[rel]) == "changed":
                say(f"kept {layout.path(rel)}: changed since it was installed")
        for rel in sorted(manifest.kept):
            if prefix.kind(rel) != "absent":
                say(f"kept {layout.path(rel)}: changed since it was installed")
        remove_folders(prefix, manifest.folders)
        for rel, digest in manifest.sources.items():
            prefix.remove(rel, {digest})
        remove_folders(prefix, manifest.folders)  # the manifest's own
    return True


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("command", choices=("install", "uninstall"))
    parser.add_argument("build", nargs="?", help="the build folder (install only)")
    parser.add_argument("source", nargs="?", help="the source folder (install only)")
    parser.add_argument("--prefix", help="install under DIR (DIR/bin, DIR/lib, DIR/share) instead of the home folder")
    args = parser.parse_args()

    def say(text):
        print(text)

    try:
        layout = Layout(args.prefix)
        if args.command == "install":
            if not args.build or not args.source:
                parser.error("install needs the build and source folders")
            install(layout, os.path.abspath(args.build), os.path.abspath(args.source), say)
            bin_folder = layout.path(layout.bin)
            if args.prefix is None and os.path.realpath(bin_folder) not in \
                    [os.path.realpath(p) for p in os.environ.get("PATH", "").split(os.pathsep) if p]:
                say(f"note: {bin_folder} is not on your PATH; the menu entry works anyway")
        elif not uninstall(layout, say):
            print(f"kr417: nothing to uninstall (no {shown(layout.path(layout.manifest))})", file=sys.stderr)
            return 1
        else:
            say(f"uninstalled (manifest {layout.path(layout.manifest)})")
    except Refusal as refusal:
        print(f"kr417: {refusal}", file=sys.stderr)
        return 1
    except OSError as error:
        print(f"kr417: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
