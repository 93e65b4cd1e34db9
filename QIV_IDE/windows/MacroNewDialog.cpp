#include "MacroNewDialog.h"

#include "ResourceIds.h"

#include "ui/controls.h"
#include "ui/message_box.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string_view>

CMacroNewDialog::CMacroNewDialog(ui::Window *owner,
                                 std::function<void(const std::string &, int, int, int)> create)
    : ui::Dialog(134, "New macro", {144, 114}, owner), m_Create(std::move(create)) {
    add<ui::Static>(-1, {10, 9, 60, 10}, "Macro Name");
    add<ui::Edit>(IDC_NAME, {72, 8, 62, 12}, "", ui::Center);
    add<ui::Static>(-1, {10, 27, 60, 10}, "Arguments");
    add<ui::Edit>(IDC_ARGS, {72, 26, 62, 12}, "", ui::Number);
    add<ui::Static>(-1, {10, 45, 60, 10}, "Size (bytes)");
    add<ui::Edit>(IDC_SIZE, {72, 44, 62, 12}, "", ui::Number);
    add<ui::Static>(-1, {10, 63, 60, 10}, "Labels");
    add<ui::Edit>(IDC_LABELS, {72, 62, 62, 12}, "", ui::Number);
    add<ui::Button>(IDC_OK, {10, 88, 55, 16}, "OK", ui::DefaultButton);
    add<ui::Button>(IDC_CANCEL, {79, 88, 55, 16}, "Cancel");
    onCommand(IDC_OK, [this] { OnBnClickedOk(); });
    onCommand(IDC_CANCEL, [this] { OnBnClickedCancel(); });
}

bool CMacroNewDialog::OnInitDialog() {
    // The controller's macro names hold at most 15 characters.
    item<ui::Edit>(IDC_NAME)->LimitText(kMaxNameLength);
    SetDlgItemText(IDC_NAME, m_Name);
    SetDlgItemText(IDC_ARGS, "0");
    SetDlgItemText(IDC_SIZE, "256");
    SetDlgItemText(IDC_LABELS, "10");
    return true;
}

void CMacroNewDialog::OnBnClickedOk() {
    std::string name = GetDlgItemText(IDC_NAME, 16);
    m_Name = name;
    // Each field is read as at most 15 characters; an emptied one reads 0,
    // except Labels, which stays 10.
    auto field = [this](int id, long fallback) {
        std::string text = GetDlgItemText(id, 16);
        char *end = nullptr;
        long long v = std::strtoll(text.c_str(), &end, 10);
        return end == text.c_str() ? fallback
                                   : static_cast<long>(std::clamp<long long>(v, LONG_MIN, LONG_MAX));
    };
    long args = field(IDC_ARGS, 0);
    long size = field(IDC_SIZE, 0);
    long labels = field(IDC_LABELS, 10);
    char first = name.empty() ? '\0' : name[0];
    if (!((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z'))) {
        ui::MessageBox(this, "Macro Name need to start with a charactor(A-Z).", "Name Error");
        return;
    }
    if (name.size() < 2) {
        ui::MessageBox(this, "Macro Name need to be at least 2 charactors long.", "Name Error");
        return;
    }
    if (args < 0 || args > 100) {
        ui::MessageBox(this, "Invalid Argument range (0-100).", "Range Error");
        return;
    }
    // The controller takes 32-bit counts: a larger one would reach it cut.
    if (size < 0 || size > INT_MAX) {
        ui::MessageBox(this, "Invalid Size range (0-2147483647).", "Range Error");
        return;
    }
    if (labels < 0 || labels > INT_MAX) {
        ui::MessageBox(this, "Invalid Labels range (0-2147483647).", "Range Error");
        return;
    }
    if (m_Create)
        m_Create(name, static_cast<int>(args), static_cast<int>(size), static_cast<int>(labels));
    EndDialog(0);
}

namespace {

const char *const kHistory[] = {
    "QIV_IDE Version 1.0 - Initial Release",
    "QIV_IDE Version 1.1 - ",
    "QIV_IDE Version 1.2 - Added RS232 support.",
    "QIV_IDE Version 1.3 - Improved macro downloads. Added automatic macro buffer resize.",
    "QIV_IDE Version 1.4 - Improved macro download function.",
    "QIV_IDE Version 1.5 - Changed edit & teminal window to monospace. Removed initial macro directory "
    "refresh function. Added Ascii Table.",
    "QIV_IDE Version 1.6 - Changed get Rx len(LF) to get any length.",
    "QIV_IDE Version 1.7 - Added auto scroll bars to dir window.",
    "QIV_IDE Version 1.8 - Fixed macro download timing issue.\nUpdate colon test in downloads. Updated "
    "cursors.",
    "QIV_IDE Version 1.9 - Added rescan interface version function to menu and version display in status "
    "bar. Added set focus to terminal window on window activation. Added line & column support to the "
    "edit window.",
    "QIV_IDE Version 2.0 - Changed code to handle macro downloads in flash better.",
    "QIV_IDE Version 2.1 - Added TCP/IP support.",
};

// The history starts below the name lines; each entry is a text line (8
// dialog units, the font's height) per line it breaks itself, 2 units apart,
// and the box ends 6 units below the last one. The lines an entry wraps into
// in the font in use are added when the box opens, and the box grows with
// them, so it is never taller than its texts need.
constexpr int kHistoryTop = 42, kLineHeight = 8, kEntryGap = 2, kBottomMargin = 6;

int linesOf(std::string_view entry) {
    return 1 + static_cast<int>(std::count(entry.begin(), entry.end(), '\n'));
}

int aboutHeight() {
    int y = kHistoryTop;
    for (std::string_view entry : kHistory)
        y += linesOf(entry) * kLineHeight + kEntryGap;
    return y - kEntryGap + kBottomMargin;
}

} // namespace

CAboutDlg::CAboutDlg(ui::Window *owner) : ui::Dialog(100, "About QIV_IDE", {275, aboutHeight()}, owner) {
    add<ui::Static>(IDC_ABOUT_ICON, {10, 8, 20, 20}, "");
    add<ui::Static>(-1, {40, 6, 120, 10}, "QIV_IDE");
    add<ui::Static>(-1, {40, 16, 170, 10}, "Vesk Motion Controls");
    add<ui::Static>(-1, {40, 26, 170, 10}, "Copyright (C) 2026");
    int y = kHistoryTop;
    for (std::string_view entry : kHistory) {
        add<ui::Static>(-1, {10, y, 255, linesOf(entry) * kLineHeight}, std::string(entry));
        y += linesOf(entry) * kLineHeight + kEntryGap;
    }
    add<ui::Button>(ui::IDOK, {218, 8, 50, 14}, "OK", ui::DefaultButton);
}

bool CAboutDlg::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    item<ui::Static>(IDC_ABOUT_ICON)->SetIcon(IDR_MAINFRAME);
    return true;
}
