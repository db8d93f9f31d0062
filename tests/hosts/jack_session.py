"""A JACK session of a test's own for the LV2 plug-in in jalv: shared by the jalv tests.

Each test runs its session in attempts. An attempt is a child process with a time limit that
starts its own JACK server on the dummy driver (no audio device), under a name of its own, and
jalv with the plug-in. Every process an attempt starts is ended by its PID, newest first; every
wait has a time limit; a stalled attempt is tried once more with a fresh server.
"""

import argparse
import hashlib
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

RATE = 48000
ATTEMPT_LIMIT_SECONDS = 120
STALLED = 3  # exit status of an attempt in which JACK stopped answering


class Failure(Exception):
    pass


class Stalled(Failure):
    """JACK or one of the processes stopped answering: worth one more try with a fresh server."""


def wait_for(condition, timeout, what):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if condition():
            return
        time.sleep(0.02)
    raise Stalled(f"gave up after {timeout:g} s waiting for {what}")


class Processes:
    """The child processes, ended one by one by their PIDs, newest first."""

    def __init__(self, folder, env, pid_file):
        self.folder, self.env, self.pid_file, self.started, self.finite = folder, env, pid_file, [], set()

    def start(self, name, command, stdin=None, ends_by_itself=False):
        log = open(os.path.join(self.folder, name + ".log"), "wb")
        process = subprocess.Popen(command, stdin=stdin, stdout=log, stderr=subprocess.STDOUT, env=self.env,
                                   cwd=self.folder)
        self.started.append((name, process, log))
        if ends_by_itself:
            self.finite.add(name)
        with open(self.pid_file, "a") as pids:  # for the parent, should this attempt hang
            pids.write(f"{process.pid}\n")
        return process

    def check_running(self):
        for name, process, _ in self.started:
            if name not in self.finite and process.poll() is not None:
                raise Failure(f"{name} ended early with status {process.returncode}")

    def stop(self, name, process, log):
        if log.closed:
            return
        if process.stdin:
            try:
                process.stdin.close()  # jalv's and jack_transport's prompts end on end of input
            except OSError:
                pass
        if process.poll() is None:
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait(timeout=5)
        log.close()

    def end(self, name, as_a_crash=False):
        """Ends the processes of that name, at once when as a crash, and counts them as ended."""
        for started in self.started:
            if started[0] == name and not started[2].closed:
                if as_a_crash:
                    started[1].kill()
                    started[1].wait(timeout=10)
                self.stop(*started)
        self.finite.add(name)

    def stop_all(self):
        for started in reversed(self.started):
            self.stop(*started)

    def dump_logs(self):
        for name, _, _ in self.started:
            path = os.path.join(self.folder, name + ".log")
            with open(path, "rb") as f:
                text = f.read()[-3000:].decode(errors="replace")
            print(f"--- {name} log (end) ---\n{text}", file=sys.stderr)


class TransportControl:
    """jack_transport as timebase master, driven through its command line."""

    def __init__(self, processes):
        self.process = processes.start("jack_transport", ["jack_transport"], stdin=subprocess.PIPE)

    def command(self, text):
        self.process.stdin.write((text + "\n").encode())
        self.process.stdin.flush()

    def set_tempo(self, client, tempo):
        """Becomes master with the tempo at position 0; asked again now and then, because commands
        that arrive while jack_transport is still connecting can go unheard."""
        last_asked = [-10.0]

        def tempo_set():
            if client.transport_query()[1].get("beats_per_minute") == tempo:
                return True
            if time.monotonic() - last_asked[0] > 2.0:
                for text in ("master", f"tempo {tempo:g}", "locate 0"):
                    self.command(text)
                last_asked[0] = time.monotonic()
            return False

        wait_for(tempo_set, 20, "jack_transport to set the tempo")


def jack_tool(processes, command, timeout=5):
    """Runs a short JACK command-line tool; its output, or None when it hung or failed."""
    try:
        done = subprocess.run(command, env=processes.env, timeout=timeout, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL)
    except subprocess.TimeoutExpired:
        return None
    return done.stdout.decode(errors="replace") if done.returncode == 0 else None


def start_server(processes, server, period, name="jackd"):
    processes.start(name, ["jackd", "--no-realtime", "--sync", "-n", server, "-t", "10000",
                           "-d", "dummy", "-r", str(RATE), "-p", str(period)])

    # Asked from a separate process: a client that opens while the server is still starting can
    # block inside the JACK library.
    def server_up():
        processes.check_running()
        answer = jack_tool(processes, ["jack_wait", "-c", "-s", server])
        return answer is not None and answer.startswith("running")

    wait_for(server_up, 20, "the JACK server")


def start_jalv(processes, uri, controls):
    """The plug-in in jalv under the client name "kr417"; controls are "symbol=value" strings
    (jalv names the plug-in's parameters after the last part of their URIs)."""
    return processes.start("jalv", ["jalv", "-x", "-n", "kr417"] + [a for c in controls for a in ("-c", c)] + [uri],
                           stdin=subprocess.PIPE)


def ports(processes, pattern):
    processes.check_running()
    listing = jack_tool(processes, ["jack_lsp", pattern])
    return [] if listing is None else [line.strip() for line in listing.splitlines() if line.strip()]


def connect(processes, source, destination):
    """Connects two ports, and tells whether they are connected (also when they already were)."""
    if jack_tool(processes, ["jack_connect", source, destination]) is not None:
        return True
    return destination in (jack_tool(processes, ["jack_lsp", "-c", source]) or "")


def add_arguments(parser):
    parser.add_argument("--bundle", required=True, help="the built LV2 bundle (a folder ending in .lv2)")
    parser.add_argument("--uri", required=True, help="the plug-in's LV2 URI")
    parser.add_argument("--period", type=int, default=256, help="JACK period in samples")
    parser.add_argument("--attempt", type=int, help=argparse.SUPPRESS)
    parser.add_argument("--server", help=argparse.SUPPRESS)
    parser.add_argument("--folder", help=argparse.SUPPRESS)


def missing_tools(tools):
    missing = [tool for tool in tools if shutil.which(tool) is None]
    if missing:
        print(f"missing: {' '.join(missing)} (install jackd2 and jalv)", file=sys.stderr)
    return bool(missing)


def run_attempts(args, name):
    """From the test's main process: runs this script again as up to two attempts, each with a
    fresh server, ending a hung one by the PIDs it recorded. Returns the exit status."""
    for attempt in (1, 2):
        clear_registry_of_dead_servers()
        # Named after the build, the test and the period: a later run takes over the slot in
        # JACK's server registry that a killed server left behind, while other builds keep theirs.
        build = hashlib.sha1(os.path.abspath(args.bundle).encode()).hexdigest()[:8]
        server = f"kr417-{name}-{build}-{args.period}-{attempt}"
        folder = tempfile.mkdtemp(prefix=f"kr417-{name}-")  # the attempt's HOME, logs and PIDs
        pid_file = os.path.join(folder, "pids")
        child = subprocess.Popen([sys.executable] + sys.argv +
                                 ["--attempt", str(attempt), "--server", server, "--folder", folder])
        try:
            status = child.wait(timeout=ATTEMPT_LIMIT_SECONDS)
        except subprocess.TimeoutExpired:
            end_hung_attempt(child, pid_file)
            print(f"attempt {attempt}: no result after {ATTEMPT_LIMIT_SECONDS} s", file=sys.stderr)
            status = STALLED
        finally:
            shutil.rmtree(folder, ignore_errors=True)
            remove_server_leftovers(server)
        if status != STALLED:
            return status
    print("FAILED: the JACK session stalled twice", file=sys.stderr)
    return 1


def end_hung_attempt(child, pid_file):
    pids = []
    if os.path.exists(pid_file):
        with open(pid_file) as f:
            pids = [int(line) for line in f if line.strip()]
    for pid in [child.pid] + pids[::-1]:
        for sig in (signal.SIGTERM, signal.SIGKILL):
            try:
                os.kill(pid, sig)
            except ProcessLookupError:
                break
            time.sleep(0.5 if sig == signal.SIGTERM else 0.0)
    child.wait(timeout=10)


def jack_server_running():
    for entry in os.listdir("/proc"):
        try:
            with open(os.path.join("/proc", entry, "comm")) as comm:
                if comm.read().strip() in ("jackd", "jackdbus"):
                    return True
        except OSError:
            pass  # not a process, or it ended meanwhile
    return False


def clear_registry_of_dead_servers():
    """JACK's registry has eight server slots, and a server that did not end cleanly keeps its
    slot until a server of the same name starts. Each build names its servers apart, so dead
    slots pile up until no server starts at all ("Too many servers already active"). While no
    JACK server runs on the machine, the registry and the shared memory it lists are leftovers:
    this user's are removed, and JACK makes them afresh."""
    shm = "/dev/shm"
    if not os.path.isdir(shm) or jack_server_running():
        return
    uid = os.getuid()
    for name in os.listdir(shm):
        path = os.path.join(shm, name)
        try:
            if (name == "jack-shm-registry" or name.startswith(f"jack-{uid}-")) and os.stat(path).st_uid == uid:
                os.remove(path)
        except OSError:
            pass


def remove_server_leftovers(server):
    """jackd does not always remove its sockets and semaphores, which carry the server's name."""
    shm = "/dev/shm"
    if os.path.isdir(shm):
        for name in os.listdir(shm):
            if server in name:
                try:
                    os.remove(os.path.join(shm, name))
                except OSError:
                    pass


def attempt_environment(args):
    """The environment of an attempt and of everything it starts: its own server, its own HOME,
    the built bundle on the LV2 path, no display. Also set for this process."""
    os.environ.update(JACK_NO_START_SERVER="1", JACK_DEFAULT_SERVER=args.server)
    env = dict(os.environ)
    env.update(HOME=args.folder, LV2_PATH=os.path.dirname(os.path.abspath(args.bundle)),
               JACK_NO_AUDIO_RESERVATION="1")
    env.pop("DISPLAY", None)
    return env


def run_attempt(args, session):
    """Inside an attempt: session(processes) runs the test; returns the attempt's exit status."""
    processes = Processes(args.folder, attempt_environment(args), os.path.join(args.folder, "pids"))
    try:
        session(processes)
        return 0
    except Stalled as stall:
        processes.stop_all()
        processes.dump_logs()
        print(f"attempt {args.attempt}: {stall}", file=sys.stderr)
        return STALLED
    except Exception as failure:
        processes.stop_all()
        processes.dump_logs()
        print(f"FAILED: {type(failure).__name__}: {failure}", file=sys.stderr)
        return 1
    finally:
        processes.stop_all()
