#pragma once
// The GUI thread is the thread of the application object: widgets, the song windows' views and
// the edits they make are touched only there. What another thread (the play timer, a MIDI input,
// a media back end, the message bus) must tell them arrives as a posted message or a queued call;
// the functions those reach call AssertGuiThread first, so that a notice delivered on the wrong
// thread stops the program at once, naming the function, instead of racing with the widgets.

namespace platform {

// True on the application object's thread, and before an application object exists.
bool IsGuiThread();

// Ends the program with a message that names `where` when called off the GUI thread; a check of
// debug builds (a release build goes on).
void AssertGuiThread(const char* where = __builtin_FUNCTION());

} // namespace platform
