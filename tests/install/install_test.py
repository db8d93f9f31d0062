#!/usr/bin/python3
"""./kr417 install and uninstall, into a throwaway home and into a --prefix folder.

For each: every file is in place and as built, the desktop entry passes desktop-file-validate,
both manual pages render with no warning, lv2ls lists the instrument with its presets and jalv
loads the installed bundle (on a JACK server of the test's own), a second install changes
nothing, and uninstall leaves the folder as it was before, byte for byte. An install refuses to
replace a file it did not install, and then changes nothing.
"""

import argparse
import hashlib
import os
import shutil
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "hosts"))
from jack_session import Failure, add_arguments, missing_tools, ports, run_attempt, run_attempts, \
    start_jalv, start_server, wait_for  # noqa: E402

PRODUCT = "KR-417 Squelchforge"
APP = "kr417-squelchforge"
FACTORY_PRESETS = 18


def snapshot(root):
    """Every entry under root: its kind, permissions and, for files, the SHA-256 of its bytes."""
    entries = {}
    for folder, dirs, files in os.walk(root):
        for name in dirs + files:
            path = os.path.join(folder, name)
            info = os.lstat(path)
            digest = None
            if os.path.isfile(path) and not os.path.islink(path):
                with open(path, "rb") as f:
                    digest = hashlib.sha256(f.read()).hexdigest()
            entries[os.path.relpath(path, root)] = (oct(info.st_mode), digest)
    return entries


def compare(before, after, what):
    if before == after:
        return
    added = sorted(set(after) - set(before))
    removed = sorted(set(before) - set(after))
    changed = sorted(p for p in set(before) & set(after) if before[p] != after[p])
    raise Failure(f"{what}: added {added[:8]}, removed {removed[:8]}, changed {changed[:8]}")


def run(command, env, expect=0):
    done = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    if done.returncode != expect:
        raise Failure(f"{' '.join(command)} ended with status {done.returncode} (expected {expect}):\n"
                      f"{done.stdout.decode(errors='replace')}{done.stderr.decode(errors='replace')}")
    return done


def png_size(path):
    with open(path, "rb") as f:
        header = f.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n":
        raise Failure(f"{path} is not a PNG")
    return struct.unpack(">II", header[16:24])


class Scenario:
    def __init__(self, name, root, prefix):
        self.name, self.root, self.prefix = name, root, prefix
        home = root if prefix is None else os.path.join(root, "home")
        share = os.path.join(root, ".local", "share") if prefix is None else os.path.join(prefix, "share")
        self.bin = os.path.join(root, ".local", "bin") if prefix is None else os.path.join(prefix, "bin")
        self.vst3 = os.path.join(root, ".vst3") if prefix is None else os.path.join(prefix, "lib", "vst3")
        self.lv2 = os.path.join(root, ".lv2") if prefix is None else os.path.join(prefix, "lib", "lv2")
        self.share = share
        self.env = dict(os.environ, HOME=home, PATH=os.environ.get("PATH", "/usr/bin:/bin"))
        self.env.pop("LV2_PATH", None)
        self.env.pop("DISPLAY", None)

    def command(self, args, verb):
        command = [sys.executable, args.installer, verb]
        if verb == "install":
            command += [args.build, args.source]
        return command + (["--prefix", self.prefix] if self.prefix is not None else [])


def expected_files(scenario, args):
    """Installed path -> built file (None for the generated desktop entry)."""
    artefacts = os.path.join(args.build, "KR417_artefacts", "Release")
    expected = {
        os.path.join(scenario.bin, APP): os.path.join(artefacts, "Standalone", PRODUCT),
        os.path.join(scenario.bin, "kr417-render"): os.path.join(args.build, "kr417-render"),
        os.path.join(scenario.share, "applications", APP + ".desktop"): None,
        os.path.join(scenario.share, "man", "man1", APP + ".1"): os.path.join(args.source, "doc", "man", APP + ".1"),
        os.path.join(scenario.share, "man", "man1", "kr417-render.1"):
            os.path.join(args.source, "doc", "man", "kr417-render.1"),
    }
    for size in (48, 128, 256):
        expected[os.path.join(scenario.share, "icons", "hicolor", f"{size}x{size}", "apps", APP + ".png")] = \
            os.path.join(args.build, "icons", f"{APP}-{size}.png")
    for kind, folder in (("vst3", scenario.vst3), ("lv2", scenario.lv2)):
        bundle = os.path.join(artefacts, kind.upper(), f"{PRODUCT}.{kind}")
        for root, _, files in os.walk(bundle):
            for name in files:
                path = os.path.join(root, name)
                expected[os.path.join(folder, f"{PRODUCT}.{kind}", os.path.relpath(path, bundle))] = path
    return expected


def check_installed(scenario, args, processes):
    expected = expected_files(scenario, args)
    for installed, built in sorted(expected.items()):
        if not os.path.isfile(installed):
            raise Failure(f"{scenario.name}: {installed} is not there")
        if built is not None:
            with open(installed, "rb") as a, open(built, "rb") as b:
                if a.read() != b.read():
                    raise Failure(f"{scenario.name}: {installed} differs from {built}")
    for program in (APP, "kr417-render"):
        if not os.access(os.path.join(scenario.bin, program), os.X_OK):
            raise Failure(f"{scenario.name}: {program} is not executable")
    for size in (48, 128, 256):
        icon = os.path.join(scenario.share, "icons", "hicolor", f"{size}x{size}", "apps", APP + ".png")
        if png_size(icon) != (size, size):
            raise Failure(f"{scenario.name}: {icon} is {png_size(icon)}, not {size}x{size}")

    desktop = os.path.join(scenario.share, "applications", APP + ".desktop")
    validation = run(["desktop-file-validate", desktop], scenario.env)
    if validation.stdout.strip() or validation.stderr.strip():
        raise Failure(f"desktop-file-validate: {validation.stdout.decode()}{validation.stderr.decode()}")
    with open(desktop, encoding="utf-8") as f:
        entry = f.read()
    if f"TryExec={os.path.join(scenario.bin, APP)}\n" not in entry or f"Icon={APP}\n" not in entry:
        raise Failure(f"{scenario.name}: the desktop entry does not start the installed program:\n{entry}")

    for page in (APP, "kr417-render"):
        path = os.path.join(scenario.share, "man", "man1", page + ".1")
        shown = run(["man", "--warnings", "-l", path], dict(scenario.env, MANWIDTH="80"))
        if shown.stderr.strip():
            raise Failure(f"man warns about {page}.1:\n{shown.stderr.decode()}")
        missing = [s for s in (b"NAME", b"SYNOPSIS", b"EXIT STATUS", b"FILES", b"EXAMPLES") if s not in shown.stdout]
        if missing:
            raise Failure(f"the page for {page} has no {b', '.join(missing).decode()}")

    lv2_env = dict(scenario.env)
    if scenario.prefix is not None:
        lv2_env["LV2_PATH"] = scenario.lv2  # the home case finds ~/.lv2 by itself
    if args.uri not in run(["lv2ls"], lv2_env).stdout.decode().split():
        raise Failure(f"{scenario.name}: lv2ls does not list {args.uri}")
    info = run(["lv2info", args.uri], lv2_env).stdout.decode()
    presets = info.split("Presets:", 1)[1].split("\n\n", 1)[0] if "Presets:" in info else ""
    count = sum(1 for line in presets.splitlines() if line.strip())
    if count != FACTORY_PRESETS:
        raise Failure(f"{scenario.name}: lv2info shows {count} presets, not {FACTORY_PRESETS}")

    # jalv loads the installed bundle; its own home, so the plug-in's preset folder goes there.
    processes.env = dict(processes.env, LV2_PATH=scenario.lv2)
    start_jalv(processes, args.uri, [])
    wait_for(lambda: "kr417:audio_out_1" in ports(processes, "kr417:"), 30, "jalv to load the installed bundle")
    processes.stop(*processes.started[-1])
    processes.started.pop()
    return sorted(expected)


def run_scenario(scenario, args, processes):
    # Someone else's files that share the folders: they must stay as they are.
    foreign = [os.path.join(scenario.bin, "someone-elses-tool"),
               os.path.join(scenario.lv2, "Other.lv2", "manifest.ttl"),
               os.path.join(scenario.share, "applications", "other.desktop")]
    for path in foreign:
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write("not ours\n")
    before = snapshot(scenario.root)

    # A file in the way that is not from an install: refused, and nothing changes.
    blocker = os.path.join(scenario.bin, "kr417-render")
    with open(blocker, "w") as f:
        f.write("someone else's kr417-render\n")
    blocked = snapshot(scenario.root)
    refusal = run(scenario.command(args, "install"), scenario.env, expect=1)
    if blocker.encode() not in refusal.stderr:
        raise Failure(f"{scenario.name}: the refusal does not name {blocker}: {refusal.stderr.decode()}")
    compare(blocked, snapshot(scenario.root), f"{scenario.name}: a refused install changed files")
    os.remove(blocker)

    run(scenario.command(args, "install"), scenario.env)
    installed = check_installed(scenario, args, processes)
    first = snapshot(scenario.root)
    run(scenario.command(args, "install"), scenario.env)
    compare(first, snapshot(scenario.root), f"{scenario.name}: a second install changed files")
    run(scenario.command(args, "uninstall"), scenario.env)
    compare(before, snapshot(scenario.root), f"{scenario.name}: uninstall did not restore the folder")
    print(f"{scenario.name}: {len(installed)} files installed, checked, reinstalled unchanged and removed:")
    for path in installed + [os.path.join(scenario.share, APP, "install-manifest")]:
        print(f"  {os.path.relpath(path, scenario.root)}")


def session(args, processes):
    start_server(processes, args.server, args.period)
    workspace = tempfile.mkdtemp(prefix="kr417-install-")
    try:
        home = os.path.join(workspace, "home")
        os.makedirs(os.path.join(home, ".local", "share"))
        run_scenario(Scenario("home", home, None), args, processes)
        prefix_root = os.path.join(workspace, "system")
        os.makedirs(os.path.join(prefix_root, "home"))
        # A space in the prefix: the desktop entry must quote its program.
        run_scenario(Scenario("prefix", prefix_root, os.path.join(prefix_root, "usr local")), args, processes)
    finally:
        shutil.rmtree(workspace, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    add_arguments(parser)
    parser.add_argument("--build", required=True, help="the build folder")
    parser.add_argument("--source", required=True, help="the source folder")
    args = parser.parse_args()
    args.installer = os.path.join(args.source, "tools", "install", "kr417_install.py")
    if missing_tools(("jackd", "jalv", "jack_lsp", "jack_wait", "lv2ls", "lv2info", "desktop-file-validate", "man")):
        return 1
    if args.attempt:
        return run_attempt(args, lambda processes: session(args, processes))
    return run_attempts(args, "install")


if __name__ == "__main__":
    sys.exit(main())
