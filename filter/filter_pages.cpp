#include "filter_pages.h"

#include "filterPanels.h"

#include "panel/panel.h"

bool OpenPage(int &handle, int panelId) {
    if (handle > 0)
        return SetActivePanel(handle) >= 0;
    handle = LoadPanel(0, FILTER_UIR, panelId);
    if (handle <= 0) {
        handle = 0;
        return false;
    }
    return true;
}

void ClosePage(int &handle) {
    if (handle > 0)
        DiscardPanel(handle);
    handle = 0;
}

int WaitForPageCommit(const int &handle) {
    // The handle shown, not the global: a callback run inside the wait may
    // close the page and clear or reuse the global.
    const int shown = handle;
    int panel = 0, control = 0;
    while (handle == shown) {
        int event = GetUserEvent(1, &panel, &control);
        if (event == EVENT_COMMIT && panel == shown)
            return control;
        if (event != EVENT_COMMIT && (panel == shown || panel == 0))
            return 0;
    }
    return 0;
}
