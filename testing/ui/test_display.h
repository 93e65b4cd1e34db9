// A private X server for the tests that must meet what only a real X display
// does (an X clipboard that nobody owns, the selection, window-manager-free
// focus): the test starts it before the first window, on a free display, and
// it ends with the test's process.
#pragma once

#include <string>

namespace ui::test {

// Starts Xvfb on a free display and points Qt's xcb platform at it (a child
// process started after this runs on the same server). Returns
// an empty string when the test runs on it, else why it cannot: the windows
// of this process already run on another platform (run the test alone, as
// ctest does), or Xvfb did not start.
std::string useOwnXServer();

} // namespace ui::test
