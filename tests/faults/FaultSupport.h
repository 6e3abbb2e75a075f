#pragma once

// What the fault tests share: the player's window on the headless backend (tests/app's
// PlayerTest), the check that an error box said what the media layer says for a code, the
// check that a good file still opens and plays to its end afterwards, and a way to run a test as
// a user without privileges.

#include <string>

#include "tests/app/PlayerFixture.h"
#include "tests/support/SparseWave.h"

namespace corvane::test {

// The one error box that a failed open of `path` brought up: the media layer's sentence for
// `error` (with the final full stop), captioned with the application's title; the caption names
// the file and every transport button is disabled.
void ExpectRefused(PlayerTest& t, const std::string& path, MCIERROR error);

// Opens a short sound of the kind `midi` asks for through the dialog and plays it to its end:
// no error box, Play enabled after the open, Pause and Stop while it plays, Play alone after the
// end notice, and the gauge at 100% on the next tick.
void ExpectAGoodFilePlays(PlayerTest& t, bool midi);

// The SoundFont the player finds by itself (CORVANE_SOUNDFONT when set, else the system's
// General MIDI bank); empty when there is none.
std::string SystemSoundFont();

// Root reads every file, so a test of refused permissions runs itself again as a user without
// privileges: in a child process that gives up root and starts this test program anew with a
// filter for the current test only. Impossible when root cannot be given up or the program
// cannot be started by that user (a build folder only root may enter); Failed when the test
// failed there (its messages are on the standard output) or did not end within a minute.
enum class UnprivilegedRun { Passed, Failed, Impossible };
UnprivilegedRun RerunUnprivileged();

} // namespace corvane::test
