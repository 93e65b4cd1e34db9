// The pages opened from the main panel: one at a time each, its handle
// kept in a global that is 0 while the page is not loaded.
#pragma once

// Makes the page active when it is loaded, else loads and shows it: true
// when it is there.
bool OpenPage(int &handle, int panelId);
// Discards the page and marks it not loaded.
void ClosePage(int &handle);
// Waits for the next commit on the page `handle` holds now: the control
// committed, or 0 when that page went away (discarded, or `handle` no longer
// names it) or the program is ending.
int WaitForPageCommit(const int &handle);
