#!/usr/bin/python3
"""The installer against hostile manifests, other users' folders, interruptions, edited files and
odd prefixes, on a small stand-in build: nothing outside the prefix is ever touched, an
interrupted install is finished or taken away by the next run, a file reported kept is kept, and
the menu entry names the program exactly.
"""

import hashlib
import os
import pwd
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
INSTALLER = os.path.join(SOURCE, "tools", "install", "kr417_install.py")
PRODUCT = "KR-417 Squelchforge"
APP = "kr417-squelchforge"
MANIFEST = f"share/{APP}/install-manifest"
DESKTOP = f"share/applications/{APP}.desktop"
OTHER_UID = 65534  # nobody
OTHER_GID = 65534  # nogroup
try:
    OTHER_USER = pwd.getpwuid(OTHER_UID).pw_name
except KeyError:
    OTHER_USER = f"uid {OTHER_UID}"

# Runs the installer and kills it with SIGKILL at its K-th fsync: every file it writes is flushed
# before it is renamed into place, so K walks through every moment of an install.
KILL_AT_FSYNC = """
import os, runpy, signal, sys
count, calls, fsync = int(sys.argv[1]), [0], os.fsync
def dying_fsync(fd):
    calls[0] += 1
    if calls[0] == count:
        os.kill(os.getpid(), signal.SIGKILL)
    fsync(fd)
os.fsync = dying_fsync
sys.argv = sys.argv[2:]
sys.path.insert(0, os.path.dirname(sys.argv[0]))
runpy.run_path(sys.argv[0], run_name="__main__")
"""


def snapshot(root):
    """Every entry under root: kind and permissions, owner, and the SHA-256 of a file's bytes or a link's target."""
    entries = {}
    for folder, dirs, files in os.walk(root):
        for name in dirs + files:
            path = os.path.join(folder, name)
            info = os.lstat(path)
            if stat.S_ISREG(info.st_mode):
                with open(path, "rb") as f:
                    content = hashlib.sha256(f.read()).hexdigest()
            else:
                content = os.readlink(path) if stat.S_ISLNK(info.st_mode) else None
            entries[os.path.relpath(path, root)] = (oct(info.st_mode), info.st_uid, info.st_gid, content)
    return entries


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def digest_of(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def desktop_value(value):
    """A value of the desktop entry string type, unescaped."""
    escapes = {"s": " ", "n": "\n", "t": "\t", "r": "\r", "\\": "\\"}
    out, i = [], 0
    while i < len(value):
        if value[i] == "\\":
            out.append(escapes[value[i + 1]])  # any other escape is an error
            i += 2
        else:
            out.append(value[i])
            i += 1
    return "".join(out)


def exec_arguments(value):
    """The arguments of an Exec value, as the desktop entry format reads them (no field codes
    but %%)."""
    value = desktop_value(value)
    reserved = set(" \t\n\"'\\><~|&;$*?#()`")
    arguments, i = [], 0
    while i < len(value):
        if value[i] == " ":
            i += 1
            continue
        argument = []
        if value[i] == '"':
            i += 1
            while value[i] != '"':
                if value[i] == "\\":
                    if value[i + 1] not in '"`$\\':
                        raise ValueError(f"a backslash before {value[i + 1]!r} inside quotes")
                    i += 1
                elif value[i] in "`$":
                    raise ValueError(f"an unescaped {value[i]!r} inside quotes")
                argument.append(value[i])
                i += 1
            i += 1
        else:
            while i < len(value) and value[i] != " ":
                if value[i] in reserved:
                    raise ValueError(f"the reserved character {value[i]!r} outside quotes")
                argument.append(value[i])
                i += 1
        text = "".join(argument)
        if "%" in text.replace("%%", ""):
            raise ValueError(f"a field code in {text!r}")
        arguments.append(text.replace("%%", "%"))
    return arguments


class Workspace(unittest.TestCase):
    """A stand-in build and source tree, and a prefix, in a throwaway folder."""

    def setUp(self):
        self.top = tempfile.mkdtemp(prefix="kr417-installer-")
        os.chmod(self.top, 0o755)
        self.addCleanup(shutil.rmtree, self.top, ignore_errors=True)
        self.build, self.source = os.path.join(self.top, "build"), os.path.join(self.top, "source")
        self.make_build("1")
        for page in (APP + ".1", "kr417-render.1"):
            write(os.path.join(self.source, "doc", "man", page), f".TH {page}\n")
        self.work = os.path.join(self.top, "work")  # what the installer may see: prefix and neighbours
        self.prefix = os.path.join(self.work, "prefix")
        os.makedirs(self.work)

    def make_build(self, version):
        artefacts = os.path.join(self.build, "KR417_artefacts", "Release")
        files = {os.path.join(artefacts, "Standalone", PRODUCT): True,
                 os.path.join(self.build, "kr417-render"): True,
                 os.path.join(artefacts, "VST3", PRODUCT + ".vst3", "Contents", "x86_64-linux", PRODUCT + ".so"): True,
                 os.path.join(artefacts, "LV2", PRODUCT + ".lv2", "manifest.ttl"): False,
                 os.path.join(artefacts, "LV2", PRODUCT + ".lv2", PRODUCT + ".so"): True}
        for size in (48, 128, 256):
            files[os.path.join(self.build, "icons", f"{APP}-{size}.png")] = False
        for path, executable in files.items():
            write(path, f"{os.path.basename(path)} version {version}\n")
            os.chmod(path, 0o755 if executable else 0o644)

    def run_installer(self, verb, prefix=None, expect=0, kill_at=None):
        prefix = self.prefix if prefix is None else prefix
        command = [sys.executable] + (["-c", KILL_AT_FSYNC, str(kill_at)] if kill_at else []) + [INSTALLER, verb]
        command += ([self.build, self.source] if verb == "install" else []) + ["--prefix", prefix]
        done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60,
                              env=dict(os.environ, HOME=os.path.join(self.top, "home")))
        if expect is not None:
            self.assertEqual(done.returncode, expect, f"{verb}: {done.stdout.decode()}{done.stderr.decode()}")
        return done

    def manifest_lines(self, *lines):
        with open(os.path.join(self.prefix, MANIFEST), "a") as f:
            f.write("".join(line + "\n" for line in lines))


class ManifestOutsideThePrefix(Workspace):
    """A manifest naming files outside the prefix: refused as a whole, and nothing is touched."""

    def test_paths_that_leave_the_prefix_are_refused(self):
        def victim_line(kind):
            song = os.path.join(self.work, "victim", "song.txt")
            return {
                "up and out": f"file {digest_of(song)} bin/../../victim/song.txt",
                "absolute": f"file {digest_of(song)} {song}",
                "folder outside": "folder ../victim/empty",
                "absolute folder": f"folder {os.path.join(self.work, 'victim', 'empty')}",
                "link out": f"file {digest_of(song)} bin/out/song.txt",
                "link out to a folder": "folder bin/out/empty",
            }[kind]

        for kind in ("up and out", "absolute", "folder outside", "absolute folder", "link out",
                     "link out to a folder"):
            with self.subTest(kind):
                shutil.rmtree(self.work)
                write(os.path.join(self.work, "victim", "song.txt"), "a song of someone's\n")
                os.makedirs(os.path.join(self.work, "victim", "empty"))
                self.run_installer("install")
                if kind.startswith("link out"):
                    os.symlink(os.path.join(self.work, "victim"), os.path.join(self.prefix, "bin", "out"))
                self.manifest_lines(victim_line(kind))
                before = snapshot(self.work)
                refusal = self.run_installer("uninstall", expect=1).stderr.decode()
                self.assertIn("not touching anything", refusal)
                self.assertEqual(snapshot(self.work), before)
                self.run_installer("install", expect=1)
                self.assertEqual(snapshot(self.work), before)

    def test_a_first_format_manifest_outside_is_refused_and_inside_is_honoured(self):
        song = os.path.join(self.work, "victim", "song.txt")
        write(song, "a song of someone's\n")
        self.run_installer("install")
        manifest = os.path.join(self.prefix, MANIFEST)
        installed = [os.path.join(folder, name) for folder, _, names in os.walk(self.prefix) for name in names]
        # As the first installer wrote it: absolute paths, and the folders it made above the prefix.
        lines = ["# kr417 install manifest 1"] + [f"file {digest_of(p)} {p}" for p in installed]
        lines += [f"folder {self.work}"] + [f"folder {f}" for f, _, _ in os.walk(self.prefix)]
        for extra, outcome in ((f"file {digest_of(song)} {song}", 1), (None, 0)):
            with open(manifest, "w") as f:
                f.write("\n".join(lines + ([extra] if extra else [])) + "\n")
            self.run_installer("uninstall", expect=outcome)
            self.assertTrue(os.path.isfile(song))
        self.assertEqual(sorted(os.listdir(self.work)), ["victim"])

    def test_an_install_does_not_write_through_a_link_out_of_the_prefix(self):
        outside = os.path.join(self.work, "elsewhere")
        os.makedirs(outside)
        os.makedirs(os.path.join(self.prefix, "lib"))
        os.symlink(outside, os.path.join(self.prefix, "lib", "lv2"))
        before = snapshot(self.work)
        self.assertIn("leads out of", self.run_installer("install", expect=1).stderr.decode())
        self.assertEqual(snapshot(self.work), before)

    def test_links_that_stay_inside_the_prefix_are_followed(self):
        os.makedirs(os.path.join(self.prefix, "lib64"))
        os.symlink("lib64", os.path.join(self.prefix, "lib"))
        before = snapshot(self.work)
        self.run_installer("install")
        self.assertTrue(os.path.isfile(os.path.join(self.prefix, "lib64", "lv2", PRODUCT + ".lv2", "manifest.ttl")))
        self.run_installer("uninstall")
        self.assertEqual(snapshot(self.work), before)


@unittest.skipUnless(os.geteuid() == 0, "needs root: the refusals apply when root installs or uninstalls")
class FoldersOtherUsersCanWrite(Workspace):
    """Root refuses a prefix folder or a manifest another user can change, saying why."""

    def test_refused_with_the_reason(self):
        cases = {
            "prefix": (lambda: os.chown(self.prefix, OTHER_UID, -1), "prefix", f"belongs to {OTHER_USER}"),
            "share": (lambda: os.chown(os.path.join(self.prefix, "share"), OTHER_UID, -1), "prefix/share",
                      f"belongs to {OTHER_USER}"),
            "manifest": (lambda: os.chown(os.path.join(self.prefix, MANIFEST), OTHER_UID, -1), "install-manifest",
                         f"belongs to {OTHER_USER}"),
            "group": (lambda: (os.chown(os.path.join(self.prefix, "bin"), -1, OTHER_GID),
                               os.chmod(os.path.join(self.prefix, "bin"), 0o775)), "prefix/bin", "can write it"),
            "everyone": (lambda: os.chmod(os.path.join(self.prefix, "lib"), 0o1777), "prefix/lib", "every user"),
            "above": (lambda: os.chown(self.work, OTHER_UID, -1), "work", f"belongs to {OTHER_USER}"),
        }
        for name, (hand_over, where, reason) in cases.items():
            with self.subTest(name):
                self.run_installer("install")
                hand_over()
                before = snapshot(self.top)
                for verb in ("uninstall", "install"):
                    message = self.run_installer(verb, expect=1).stderr.decode()
                    self.assertIn(f"{where}: ", message)
                    self.assertIn(reason, message)
                    self.assertEqual(snapshot(self.top), before)
                os.chown(self.work, 0, 0)
                for folder, dirs, files in os.walk(self.prefix):
                    for entry in [folder] + [os.path.join(folder, f) for f in files]:
                        os.chown(entry, 0, 0)
                        os.chmod(entry, 0o755 if os.path.isdir(entry) else 0o644)
                self.run_installer("uninstall")

    def test_a_shared_folder_with_the_sticky_bit_above_the_prefix_is_fine(self):
        os.chmod(self.work, 0o1777)  # as /tmp
        before = snapshot(self.work)
        self.run_installer("install")
        self.run_installer("uninstall")
        self.assertEqual(snapshot(self.work), before)


class InterruptedInstall(Workspace):
    """An install killed at any moment: the next install finishes it, or an uninstall takes it
    away, and files of other origins stay."""

    def foreign_files(self):
        write(os.path.join(self.prefix, "bin", "someone-elses-tool"), "not ours\n")
        write(os.path.join(self.prefix, "bin", ".kr417-1234abcd"), "looks like ours, is not\n")
        write(os.path.join(self.prefix, "lib", "lv2", "Other.lv2", "manifest.ttl"), "not ours\n")

    def interrupted(self, then, upgrade):
        """Kills installs at every fsync in turn; then runs then and returns the snapshots it
        should give and gives."""
        self.foreign_files()
        if upgrade:
            self.run_installer("install")
            self.make_build("2")
        start = os.path.join(self.top, "start")
        shutil.copytree(self.work, start, symlinks=True)
        results, kill_at = [], 1
        while True:
            shutil.rmtree(self.work)
            shutil.copytree(start, self.work, symlinks=True)
            before = snapshot(self.work)
            killed = self.run_installer("install", expect=None, kill_at=kill_at).returncode == -9
            if killed or then == "uninstall":
                self.run_installer(then)  # not killed, the install went through: as it should end
            results.append((kill_at, killed, before, snapshot(self.work)))
            if not killed:
                return results
            kill_at += 1

    def check(self, then, upgrade):
        results = self.interrupted(then, upgrade)
        self.assertGreaterEqual(len(results), 12, "the install flushes each of its files")
        finished = results[-1][3]
        for kill_at, _, _, after in results[:-1]:
            self.assertEqual(after, finished, f"killed at fsync {kill_at}, then {then}")
        if then == "uninstall" and not upgrade:
            self.assertEqual(finished, results[0][2], "the uninstall leaves the folder as it was")

    def test_a_second_install_finishes_it(self):
        self.check("install", upgrade=False)

    def test_an_uninstall_takes_it_away(self):
        self.check("uninstall", upgrade=False)

    def test_a_second_install_finishes_an_interrupted_upgrade(self):
        self.check("install", upgrade=True)

    def test_an_uninstall_takes_an_interrupted_upgrade_away(self):
        self.check("uninstall", upgrade=True)


class EditedFiles(Workspace):
    """A reinstall that says it kept a changed file keeps it, and so do later runs."""

    def test_changed_files_are_kept(self):
        for rel in (DESKTOP, "bin/kr417-render", f"lib/lv2/{PRODUCT}.lv2/manifest.ttl"):
            with self.subTest(rel):
                shutil.rmtree(self.work)
                os.makedirs(self.work)
                self.make_build("1")
                self.run_installer("install")
                edited = os.path.join(self.prefix, rel)
                with open(edited, "a") as f:
                    f.write("# the user's own line\n")
                mine = digest_of(edited)
                self.make_build("2")
                for verb in ("install", "install", "uninstall"):
                    said = self.run_installer(verb).stdout.decode()
                    self.assertIn(f"kept {edited}: changed since it was installed", said)
                    self.assertEqual(digest_of(edited), mine, f"after {verb}")
                remaining = [os.path.relpath(os.path.join(f, n), self.prefix)
                             for f, _, names in os.walk(self.prefix) for n in names]
                self.assertEqual(remaining, [rel])

    def test_an_upgrade_replaces_the_unchanged_files(self):
        self.run_installer("install")
        self.make_build("2")
        self.run_installer("install")
        with open(os.path.join(self.prefix, "bin", "kr417-render")) as f:
            self.assertEqual(f.read(), "kr417-render version 2\n")


class OddPrefixes(Workspace):
    def test_control_characters_are_refused(self):
        for character in ("\n", "\r", "\t", "\x1b", "\x7f", "\x85"):
            with self.subTest(repr(character)):
                prefix = os.path.join(self.work, f"pre{character}fix")
                for verb in ("install", "uninstall"):
                    message = self.run_installer(verb, prefix=prefix, expect=1).stderr.decode()
                    self.assertIn("control character", message)
                    self.assertEqual(message.count("\n"), 1, message)
                self.assertEqual(os.listdir(self.work), [])

    def test_the_menu_entry_starts_the_installed_program(self):
        for name in ("usr local", 'say "hi"', "cost $HOME", "back`tick`", "back\\slash", "50%", "it's",
                     "a;b", "a#b", "a=b", "naïve", "two  spaces", "\\\\ two"):
            with self.subTest(name):
                prefix = os.path.join(self.work, name)
                self.run_installer("install", prefix=prefix)
                entry = os.path.join(prefix, DESKTOP)
                with open(entry, encoding="utf-8") as f:
                    keys = dict(line.split("=", 1) for line in f.read().splitlines()[1:] if line)
                program = os.path.join(prefix, "bin", APP)
                self.assertEqual(exec_arguments(keys["Exec"]), [program])
                self.assertEqual(desktop_value(keys["TryExec"]), program)
                if shutil.which("desktop-file-validate"):
                    validation = subprocess.run(["desktop-file-validate", entry], stdout=subprocess.PIPE,
                                                stderr=subprocess.STDOUT)
                    self.assertEqual(validation.stdout.decode(), "")
                self.run_installer("uninstall", prefix=prefix)
                self.assertEqual(os.listdir(self.work), [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
