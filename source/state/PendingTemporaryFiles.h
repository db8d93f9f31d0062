#pragma once

// Temporary files that the checked writer has created and not yet renamed or removed, kept
// where a signal handler can reach them: an interrupted command-line tool removes them on its
// way out instead of leaving hidden files behind. Registration is lock-free and never
// allocates, and the handler only reads the table and calls unlink, so it stays
// async-signal-safe.
namespace PendingTemporaryFiles
{
// A token for remove, or -1 when the table is full or the path too long (that file is then
// left unguarded: it is still removed on every ordinary way out).
int add (const char* path);
void remove (int token);

// For command-line tools only (a plug-in leaves its host's signals alone): on SIGINT, SIGTERM,
// SIGHUP or SIGPIPE, removes every pending temporary file, then ends the program as the signal
// would have.
void removeOnTerminatingSignals();
} // namespace PendingTemporaryFiles
