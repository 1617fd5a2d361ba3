#ifndef NUMBRAVA_PROCESSEND_H
#define NUMBRAVA_PROCESSEND_H

#include <functional>

// Work that has to be done before the process is gone, however it ends:
// main returning, exit() called by the toolkit or a library (the toolkit
// does so when the X11 connection breaks), or the toolkit's _exit() after
// the Wayland connection broke, which skips every exit handler and which
// only the message handler sees coming (see finishOnDisplayLoss()).
namespace ProcessEnd {

// Registers a task; returns its number for removeTask(). Tasks run newest
// first, each at most once, on whichever thread ends the process.
int addTask(std::function<void()> task);
// Returns once the task is not running; it never runs after that.
void removeTask(int nTask);
// Runs every task still registered. The exit handler calls it; so may a
// path that ends the process without exit handlers.
void finish();

} // namespace ProcessEnd

#endif // NUMBRAVA_PROCESSEND_H
