// Where panels and popups open: the main panel (the first top-level panel
// the program loaded that is still there) centred on the screen; every
// other top-level panel centred on its parent panel or else the main panel,
// and every popup and the standard I/O window on the main panel; on the
// screen while that owner has not been placed yet.
#pragma once

class QWidget;

namespace panel {

class Panel;

// The main panel, or null when no top-level panel is loaded.
Panel *mainPanel();
// Places a top-level panel's window before it is shown for the first time.
void placeOnFirstShow(Panel &panel);
// The panel a popup centres on: the main panel once it is placed, else null
// (the popup centres on the screen).
Panel *popupOwner();
// Places a window of the run-time's own that no panel owns (the standard
// I/O window) as a popup: centred on popupOwner(), before it opens.
void placeAsPopup(QWidget &window);

} // namespace panel
