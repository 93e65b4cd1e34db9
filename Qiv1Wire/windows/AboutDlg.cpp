/*
 * Builds the About box in code: an icon placeholder, the version line, one static line per history
 * entry stacked 12 units apart, and a default OK button. The icon image itself is set only in
 * OnInitDialog, once the controls exist.
 */
#include "AboutDlg.h"

#include "ResourceIds.h"

#include "ui/controls.h"

namespace {

// The release history, as it has always read.
constexpr const char *HISTORY[] = {
    "0.1 - Initial Release",
    "0.2 - Added device type Tab Area.",
    "0.3 - Added password support. Fixed variable range error.",
    "0.4 - Added Open/Save file support. Added 3rd and 4th OneWire support.",
    "0.5 - Added CRC check on reads. Recalculate CRC on any data change. Added protection for load from "
    "file.",
    "1.5 - Changes made to accomodate Kyv700",
    "1.6 - Fix stage tab, now  handling aux encoder type as per Selvarin Rev C Spec",
    "1.7-Timing on read/write fixed",
};

// Lets OnInitDialog find the icon static again; the other statics use -1 because nothing looks
// them up.
constexpr int IDC_ABOUT_ICON = 1100;

} // namespace

CAboutDlg::CAboutDlg(ui::Window *parent) : ui::Dialog(IDD_ABOUTBOX, "About Qiv1Wire", {440, 140}, parent) {
    add<ui::Static>(IDC_ABOUT_ICON, {10, 10, 20, 20});
    add<ui::Static>(-1, {40, 10, 200, 10}, "Qiv1Wire Version 1.7");
    // With eight entries the lines start at y 28, 40, … 112; the last ends at 122, inside the
    // 140-unit-high box.
    int y = 28;
    for (const char *line : HISTORY) {
        add<ui::Static>(-1, {40, y, 393, 10}, line);
        y += 12;
    }
    add<ui::Button>(ui::IDOK, {378, 10, 55, 14}, "OK", ui::DefaultButton);
}

bool CAboutDlg::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    // Runs after the base initialization because the static must exist before it can take an icon.
    item<ui::Static>(IDC_ABOUT_ICON)->SetIcon(IDR_MAINFRAME);
    return true;
}
