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
