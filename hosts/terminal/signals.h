// How signals end a program: the terminal put back, files being written
// closed as when the window is closed, and the signal's own status at the end.
//
// Every signal whose default action ends the process is caught (where it is
// not already handled or ignored by whoever started the program):
// - in text mode (no window open) it ends the program at once, after the
//   terminal is restored;
// - while a window host has its display open it is only recorded; the host's
//   poll() then ends the program as closing the window does, and when the
//   program has gone its normal way out (run_program's cleanup, the host's
//   destructor, main's return), exit ends the process by that signal;
// - a second one while one is recorded ends the program at once, so that a
//   stuck program can still be killed;
// - faults (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS) always
//   end it at once.
// Ctrl+Z stops with the terminal restored and goes back to raw mode when
// continued. SIGXFSZ is ignored: a write past the file-size limit fails with
// EFBIG, which the writer reports, instead of killing the program.
#pragma once

namespace pc {

// Puts the handlers in place; safe to call more than once.
void install_signal_handlers();

// The window host's display is open (on) or closed (off): whether a signal
// is recorded for poll() or ends the program at once.
void defer_signals(bool on);

// The recorded signal, 0 when there is none.
int pending_signal();

// Ends the process by the recorded signal (terminal restored, default action,
// raised again); returns only when none is recorded. exit() calls it.
void end_by_pending_signal();

}  // namespace pc
