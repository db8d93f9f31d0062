"""The folder an install goes into (the prefix, or the home folder), and nothing outside it.

Paths in it are relative. A symbolic link on the way is followed only when it resolves to a
place inside the folder; then each folder is opened from the one above it, following no link,
so that a link put in place meanwhile leads nowhere. Running as root, a folder on the way (or a
manifest) that another user can change is refused: that user could steer root's changes onto
other files.
"""

import grp
import hashlib
import os
import pwd
import stat
import unicodedata

FOLDER_FLAGS = os.O_RDONLY | os.O_DIRECTORY | os.O_NOFOLLOW | os.O_CLOEXEC
FILE_FLAGS = os.O_RDONLY | os.O_NOFOLLOW | os.O_NONBLOCK | os.O_CLOEXEC


class Refusal(Exception):
    pass


def is_plain(text):
    """True when a name holds no control character and no byte that is not UTF-8."""
    return not any(unicodedata.category(c) in ("Cc", "Cs") for c in text)


def shown(path):
    """A path as a message shows it: on one line."""
    return path if is_plain(path) else ascii(path)


def parts_of(rel):
    return [] if rel in ("", ".") else rel.split("/")


def kind_of(fd, name):
    """'absent', 'folder', 'file' (a regular file) or 'other', for name in the folder fd."""
    try:
        mode = os.stat(name, dir_fd=fd, follow_symlinks=False).st_mode
    except FileNotFoundError:
        return "absent"
    return "folder" if stat.S_ISDIR(mode) else "file" if stat.S_ISREG(mode) else "other"


def others_can_write(info, above_prefix):
    """Why a user other than root can change this entry, or None."""
    if info.st_uid != 0:
        try:
            owner = pwd.getpwuid(info.st_uid).pw_name
        except KeyError:
            owner = f"uid {info.st_uid}"
        return f"it belongs to {owner}"
    if above_prefix and info.st_mode & stat.S_ISVTX:
        return None  # others can add names here, but not move or remove root's
    if info.st_mode & stat.S_IWGRP and info.st_gid != 0:
        try:
            group = grp.getgrgid(info.st_gid).gr_name
        except KeyError:
            group = f"gid {info.st_gid}"
        return f"group {group} can write it"
    if info.st_mode & stat.S_IWOTH:
        return "every user can write it"
    return None


class PrefixFolder:
    def __init__(self, path, strict):
        self.path = path      # absolute, as given
        self.strict = strict  # refuse what other users can change (running as root)
        self.real = None
        self.fd = None
        self.parent_fd = None

    def __enter__(self):
        return self

    def __exit__(self, *_):
        for fd in (self.fd, self.parent_fd):
            if fd is not None:
                os.close(fd)
        self.fd = self.parent_fd = None

    def _check(self, fd, path, above_prefix):
        if self.strict:
            reason = others_can_write(os.fstat(fd), above_prefix)
            if reason:
                raise Refusal(f"{shown(path)}: {reason}, so as root I will not install or remove anything "
                              f"through it; make it root's and writable by root only, or run as its owner")

    def _walk_from_top(self, real, is_prefix=True):
        """Descriptors of the parent of the existing folder real and of real, checked on the way
        (real is the install's folder, or one above it)."""
        parent, fd = None, os.open("/", FOLDER_FLAGS)
        parts = parts_of(real.strip("/"))
        try:
            self._check(fd, "/", bool(parts))
            for index, part in enumerate(parts):
                child = os.open(part, FOLDER_FLAGS, dir_fd=fd)
                if parent is not None:
                    os.close(parent)
                parent, fd = fd, child
                self._check(fd, "/" + "/".join(parts[:index + 1]), index < len(parts) - 1 or not is_prefix)
        except BaseException:
            for f in (parent, fd):
                if f is not None:
                    os.close(f)
            raise
        return parent, fd

    def open(self):
        """Opens the folder: False when it does not exist."""
        self.real = os.path.realpath(self.path)
        if not os.path.isdir(self.real):
            if os.path.lexists(self.path):
                raise Refusal(f"{shown(self.path)} is not a folder")
            return False
        self.parent_fd, self.fd = self._walk_from_top(self.real)
        return True

    def create(self):
        """Creates the folder and its missing parents."""
        missing, folder = [], self.path
        while not os.path.lexists(folder):
            missing.append(folder)
            folder = os.path.dirname(folder)
        for f in self._walk_from_top(os.path.realpath(folder), False):
            if f is not None:
                os.close(f)
        for folder in reversed(missing):
            os.mkdir(folder, 0o755)
        self.open()

    def _child_folder(self, fd, name, path):
        """A descriptor of the folder name in fd, None when it is not there or not a folder."""
        try:
            child = os.open(name, FOLDER_FLAGS, dir_fd=fd)
        except (FileNotFoundError, NotADirectoryError):
            return None
        except OSError as error:
            raise Refusal(f"cannot open {shown(path)}: {error.strerror}")
        try:
            self._check(child, path, False)
        except BaseException:
            os.close(child)
            raise
        return child

    def _resolved(self, rel):
        """A descriptor of the folder a symbolic link at rel leads to, refused outside the folder."""
        real = os.path.realpath(os.path.join(self.real, rel))
        if real != self.real and not real.startswith(self.real.rstrip("/") + "/"):
            raise Refusal(f"{shown(os.path.join(self.path, rel))} leads out of {shown(self.path)} through a "
                          f"symbolic link; not touching anything")
        fd, path = os.dup(self.fd), self.real
        for part in parts_of(os.path.relpath(real, self.real)):
            path = os.path.join(path, part)
            child = self._child_folder(fd, part, path)
            os.close(fd)
            if child is None:
                return None
            fd = child
        return fd

    def folder(self, rel):
        """A descriptor of the folder rel, or None when it is not there (the caller closes it)."""
        fd, done = os.dup(self.fd), []
        try:
            for part in parts_of(rel):
                done.append(part)
                try:
                    info = os.stat(part, dir_fd=fd, follow_symlinks=False)
                except FileNotFoundError:
                    return None
                if stat.S_ISLNK(info.st_mode):
                    child = self._resolved("/".join(done))
                else:
                    child = self._child_folder(fd, part, os.path.join(self.path, *done))
                os.close(fd)
                fd = child
                if fd is None:
                    return None
            found, fd = fd, None
            return found
        finally:
            if fd is not None:
                os.close(fd)

    def _in_folder(self, rel, action, missing=None):
        """action(descriptor of rel's folder, rel's name), or missing when the folder is not there."""
        fd = self.folder(os.path.dirname(rel))
        if fd is None:
            return missing
        try:
            return action(fd, os.path.basename(rel))
        finally:
            os.close(fd)

    def kind(self, rel):
        """'absent', 'folder', 'file' (a regular file) or 'other'."""
        return "folder" if rel in ("", ".") else self._in_folder(rel, kind_of, "absent")

    @staticmethod
    def _open_file(fd, name):
        """A descriptor and the identity of the regular file name, or None."""
        try:
            info = os.stat(name, dir_fd=fd, follow_symlinks=False)
            if not stat.S_ISREG(info.st_mode):
                return None
            handle = os.open(name, FILE_FLAGS, dir_fd=fd)
        except OSError:
            return None
        opened = os.fstat(handle)
        if (opened.st_dev, opened.st_ino) != (info.st_dev, info.st_ino) or not stat.S_ISREG(opened.st_mode):
            os.close(handle)
            return None
        return handle, (info.st_dev, info.st_ino)

    @staticmethod
    def _digest_of(handle):
        digest = hashlib.sha256()
        with os.fdopen(handle, "rb") as f:
            for chunk in iter(lambda: f.read(1 << 20), b""):
                digest.update(chunk)
        return digest.hexdigest()

    def digest(self, rel):
        """The SHA-256 of the regular file rel; None when nothing is there, '' when something else is."""
        def read(fd, name):
            opened = self._open_file(fd, name)
            if opened is None:
                return None if kind_of(fd, name) == "absent" else ""
            return self._digest_of(opened[0])
        return self._in_folder(rel, read)

    def read(self, rel):
        """The bytes of the regular file rel, or None when it is not there."""
        def read(fd, name):
            if kind_of(fd, name) == "absent":
                return None
            opened = self._open_file(fd, name)
            if opened is None:
                raise Refusal(f"{shown(os.path.join(self.path, rel))} is not a plain file; not touching anything")
            self._check(opened[0], os.path.join(self.path, rel), False)
            with os.fdopen(opened[0], "rb") as f:
                return f.read()
        return self._in_folder(rel, read)

    def remove(self, rel, digests):
        """Removes the regular file rel when its SHA-256 is one of digests: 'removed', 'absent' or 'changed'."""
        def remove(fd, name):
            opened = self._open_file(fd, name)
            if opened is None:
                return "absent" if kind_of(fd, name) == "absent" else "changed"
            if self._digest_of(opened[0]) not in digests:
                return "changed"
            info = os.stat(name, dir_fd=fd, follow_symlinks=False)
            if (info.st_dev, info.st_ino) != opened[1]:
                return "changed"
            os.unlink(name, dir_fd=fd)
            return "removed"
        return self._in_folder(rel, remove, "absent")

    def make_folder(self, rel):
        def make(fd, name):
            os.mkdir(name, 0o755, dir_fd=fd)
        if self._in_folder(rel, make, False) is False:
            raise Refusal(f"{shown(os.path.join(self.path, os.path.dirname(rel)))} is not a folder")

    def remove_folder(self, rel):
        """Removes the folder rel when it is empty (the folder itself too, for '.')."""
        def remove(fd, name):
            try:
                os.rmdir(name, dir_fd=fd)
            except OSError:
                pass  # not empty: something of someone else's is in it
        if rel == ".":
            if self.parent_fd is not None:
                remove(self.parent_fd, os.path.basename(self.real))
        else:
            self._in_folder(rel, remove)

    def write(self, rel, data, executable, temporary):
        """Writes beside the target under the name temporary, checks and flushes, then renames into place."""
        def write(fd, name):
            try:
                os.unlink(temporary, dir_fd=fd)  # a leftover of an interrupted run under this name
            except FileNotFoundError:
                pass
            handle = os.open(temporary, os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_NOFOLLOW | os.O_CLOEXEC,
                             0o600, dir_fd=fd)
            try:
                with os.fdopen(handle, "wb") as f:
                    f.write(data)
                    f.flush()
                    os.fchmod(f.fileno(), 0o755 if executable else 0o644)
                    os.fsync(f.fileno())
                back = self._open_file(fd, temporary)
                with os.fdopen(back[0], "rb") as f:
                    if f.read() != data:
                        raise OSError(f"{os.path.join(self.path, os.path.dirname(rel), temporary)} "
                                      f"does not read back as written")
                os.replace(temporary, name, src_dir_fd=fd, dst_dir_fd=fd)
            except BaseException:
                try:
                    os.unlink(temporary, dir_fd=fd)
                except FileNotFoundError:
                    pass
                raise
        if self._in_folder(rel, write, False) is False:
            raise Refusal(f"{shown(os.path.join(self.path, os.path.dirname(rel)))} is not a folder")

    def remove_temporaries(self, folder, start):
        """Removes the regular files in folder whose names start with start: their relative paths."""
        fd = self.folder(folder)
        if fd is None:
            return []
        removed = []
        try:
            for name in sorted(os.listdir(fd)):
                if name.startswith(start) and kind_of(fd, name) == "file":
                    os.unlink(name, dir_fd=fd)
                    removed.append(os.path.join(folder, name))
        finally:
            os.close(fd)
        return removed
