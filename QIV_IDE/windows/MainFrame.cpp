/*
 * Runs the main window's life cycle. The constructor loads the saved layout and wires the link's
 * callbacks, and CreateFrame places the window. OnCreate builds the bars and child panes, then
 * tries to open the link. OnTimer moves received bytes into the terminal every 5 ms, and
 * DestroyWindow closes the link and saves the layout. Pane rectangles always come from LayoutRects
 * applied to the size and the two stored bar ratios, and m_HSplit and m_VSplit keep the split
 * positions of the last result. Status panes 1, 2 and 3 show the interface, the port and the
 * caret's line and column.
 */
#include "MainFrame.h"

#include "FrameLayout.h"
#include "ResourceIds.h"

#include "IdeResources.h"

#include "ui/application.h"

#include <cstdio>

// Members are built in declaration order, so m_Link, m_Ops and m_Layout exist before the two
// dialogs that capture them. The New dialog hands its validated fields to m_Ops.CreateMacro, and
// the Setup dialog refreshes the port pane through its callback.
CMainFrame::CMainFrame()
    : m_NewDialog(this, [this](const std::string &name, int args, int size,
                               int labels) { m_Ops.CreateMacro(name, args, size, labels); }),
      m_SetupDialog(this, m_Link, [this] { UpdatePortPane(); }) {
    m_Layout.Load();
    m_Ops.m_PathName = m_Layout.PathName;
    // The window does not exist yet, so the stored outer size stands in for the client size.
    // LayoutPanes recomputes the splits from the real client rectangle once the children exist.
    PaneRects r = LayoutRects(m_Layout.WinRight - m_Layout.WinLeft, m_Layout.WinBottom - m_Layout.WinTop,
                              m_Layout.HorBarRatio, m_Layout.VerBarRatio);
    m_HSplit = r.hSplit;
    m_VSplit = r.vSplit;
    // The link shows no UI of its own: its questions and errors go through the frame's ShowBox.
    m_Link.SetMessageBox([this](const std::string &text, const std::string &caption, BoxButtons buttons,
                                BoxIcon icon) { return ShowBox(text, caption, buttons, icon); });
    // The settings pointer is handed over on each showing, so the dialog edits the link's live
    // settings.
    m_Link.SetSetupDialog([this] {
        m_SetupDialog.SetSettings(&m_Link.m_Settings);
        SetCursorType(CURSOR_ARROW); // not the busy cursor of a failed open over the dialog
        m_SetupDialog.DoModal();
        // The dialog closes the link while it is shown and may leave it so,
        // or open another: the panes show the link as it now is.
        ShowLinkState();
        if (m_Link.IsOpen())
            m_Ops.CheckInterfaceVersion();
    });
    // When the link drops, the Open and Close commands and the panes are brought back in line with
    // it.
    m_Link.SetLinkLost([this] { ShowLinkState(); });
    // A host that accepts and keeps silent holds the open up to RxTimeOut:
    // the windows are drawn meanwhile, and nothing else runs (the receive
    // timer and queued commands wait, so nothing re-enters the opening link).
    m_Link.SetOpenIdle(ui::PaintPendingWindows);
    BindCommands();
}

CMainFrame::~CMainFrame() = default;

// Without a stored place, the system picks the position while the stored width and height are
// kept.
bool CMainFrame::CreateFrame() {
    ui::Rect place{m_Layout.WinLeft, m_Layout.WinTop, m_Layout.WinRight, m_Layout.WinBottom};
    if (!m_Layout.HasPlace)
        place = ui::Rect::fromSize(ui::CW_USEDEFAULT, ui::CW_USEDEFAULT, place.width(), place.height());
    return Create("QIV_IDE", place, IdeMenu());
}

int CMainFrame::OnCreate() {
    SetToolBar(IdeToolBar());
    AddIdeAccelerators(*this);
    SetStatusPanes({100, 200, 100, 30, 30, 34});
    SetMessageText("Ready");
    SetLockKeyPane(4, ui::LockKey::Caps, "CAP");
    SetLockKeyPane(5, ui::LockKey::Num, "NUM");
    SetLockKeyPane(6, ui::LockKey::Scroll, "SCRL");
    SetLineColPane(0, 0);

    m_HorBar.m_Horizontal = true;
    // Both bars share the same callbacks, and the drag mode passed in tells which bar moved.
    for (CSlideBar *bar : {&m_HorBar, &m_VerBar}) {
        bar->clientSize = [this] {
            ui::Rect c = GetClientRect();
            return ui::Size{c.width(), c.height()};
        };
        bar->onDragStart = [this](int mode) {
            SetCursorType(mode == CSlideBar::DRAG_HORIZONTAL ? CURSOR_SIZE_NS : CURSOR_SIZE_WE);
        };
        bar->onDragEnd = [this](int mode, ui::Point at) { OnDragEnd(mode, at); };
    }
    ui::Rect none{};
    // Children start with an empty rectangle and are placed by LayoutPanes below. If any child
    // fails to create, -1 is returned and creation stops.
    if (!m_HorBar.Create(this, IDC_HORBAR, none) || !m_VerBar.Create(this, IDC_VERBAR, none) ||
        !m_ListCaption.Create(this, IDC_LIST_CAPTION, none, ui::Center, kListCaption) ||
        !m_List.Create(this, IDC_LIST, none, ui::SingleSelect | ui::HScroll | ui::VScroll) ||
        !m_Editor.Create(this, IDC_EDITOR, none,
                         ui::MultiLine | ui::WantReturn | ui::Border | ui::HScroll | ui::VScroll) ||
        !m_Terminal.Create(this, IDC_TERMINAL, none,
                           ui::MultiLine | ui::WantReturn | ui::HScroll | ui::VScroll))
        return -1;
    m_List.InitColumns();
    m_Editor.onCaretMoved = [this](int column, int line) { SetLineColPane(column, line); };
    m_Editor.onDiagnostic = [this](const std::string &text) { TermPrint(kErrorColor, text); };
    // Typed lines reach the link only while it is open; otherwise an error is printed and nothing
    // is sent.
    m_Terminal.sendLine = [this](const std::string &line) {
        if (!m_Link.IsOpen()) {
            TermPrint(kErrorColor, "Comm port not opened. Command not sent.\n");
            return;
        }
        m_Link.WriteString(line.c_str());
    };
    // The font is set before layout, and the editor and terminal always share it.
    ApplyFont();
    LayoutPanes();

    char title[64];
    // With version 2.1 the title reads "QIV_IDE v2.1".
    std::snprintf(title, sizeof title, "QIV_IDE v%u.%u", kIdeVersionMajor, kIdeVersionMinor);
    SetWindowText(title);
    SetIcon(IDR_MAINFRAME);

    m_Editor.SetSelectionColor(kTypingColor);
    ShowWindow(ui::SW_SHOW);
    // The open is tried only after the window is shown, and the receive timer starts only after
    // the attempt.
    m_Ops.OnCommOpen();
    EnableRxTimer(true);
    m_Terminal.FocusEnd();
    return 0;
}

void CMainFrame::ApplyFont() {
    // Weight 700 is bold and 400 is normal, chosen by the saved TextBold flag.
    ui::Font font{"Courier", m_Layout.TextSize, m_Layout.TextBold ? 700 : 400};
    m_Terminal.SetFont(font);
    m_Editor.SetFont(font);
}

void CMainFrame::LayoutPanes() {
    // Size events that arrive before OnCreate has made the list do nothing.
    if (!m_List.IsWindow())
        return;
    ui::Rect client = GetClientRect();
    PaneRects r = LayoutRects(client.width(), client.height(), m_Layout.HorBarRatio, m_Layout.VerBarRatio);
    m_HSplit = r.hSplit;
    m_VSplit = r.vSplit;
    // The caption bar takes the top of the list's place.
    constexpr int kCaption = 18;
    ui::Rect list = r.list;
    m_ListCaption.MoveWindow({list.left, list.top, list.right, list.top + kCaption});
    // If the list's place is shorter than the caption, its bottom is held at its top. For example,
    // with top 0 and bottom 10 the caption takes 0..18 and the list gets 18..18, so it has zero
    // height.
    m_List.MoveWindow(
        {list.left, list.top + kCaption, list.right, std::max(list.top + kCaption, list.bottom)});
    m_Editor.MoveWindow(r.editor);
    m_Terminal.MoveWindow(r.terminal);
    m_HorBar.MoveWindow(r.horBar);
    m_VerBar.MoveWindow(r.verBar);
    for (ui::Window *w : std::initializer_list<ui::Window *>{&m_ListCaption, &m_List, &m_Editor, &m_Terminal,
                                                             &m_HorBar, &m_VerBar})
        w->ShowWindow(ui::SW_SHOW);
}

void CMainFrame::OnSize(int, int, int) {
    LayoutPanes();
}

void CMainFrame::OnActivate(bool active) {
    if (active && m_Terminal.IsWindow())
        m_Terminal.FocusEnd();
}

// The drop point becomes a whole percentage of the client size, truncated. For example, y 300 in a
// client 600 high gives HorBarRatio 50. A zero-sized client leaves the ratio unchanged rather than
// dividing by zero.
void CMainFrame::OnDragEnd(int mode, ui::Point at) {
    ui::Rect client = GetClientRect();
    if (mode == CSlideBar::DRAG_HORIZONTAL && client.height() > 0)
        m_Layout.HorBarRatio = static_cast<int>(at.y / static_cast<double>(client.height()) * 100.0);
    else if (mode == CSlideBar::DRAG_VERTICAL && client.width() > 0)
        m_Layout.VerBarRatio = static_cast<int>(at.x / static_cast<double>(client.width()) * 100.0);
    SetCursorType(CURSOR_ARROW);
    LayoutPanes();
    Invalidate();
}

// m_RxTimerOn records the request for IsRxTimerOn; the timer fires every 5 ms while on.
void CMainFrame::EnableRxTimer(bool on) {
    m_RxTimerOn = on;
    if (on)
        SetTimer(IDT_RECEIVE, 5);
    else
        KillTimer(IDT_RECEIVE);
}

// Each tick gathers at most 1023 bytes. It asks how many bytes are pending, reads no more than the
// room left, and stops when nothing is pending or a read returns nothing. With 2000 bytes pending,
// one tick takes 1023 and the next tick takes the rest.
void CMainFrame::OnTimer(std::uintptr_t id) {
    if (id != IDT_RECEIVE)
        return;
    constexpr uint32_t kGather = 1023;
    char buffer[kGather + 1];
    uint32_t total = 0;
    while (total < kGather) {
        uint32_t n = m_Link.GetRxLen(0);
        if (n == 0)
            break;
        uint32_t got = m_Link.Read(buffer + total, std::min(n, kGather - total), true);
        if (got == 0)
            break;
        total += got;
    }
    // Skip reports how many leading bytes of this slice to drop. m_RxCrLf keeps its state between
    // ticks, so a pair split across two reads is still recognised.
    const size_t skip = m_RxCrLf.Skip(buffer, total);
    if (total > skip)
        TermPrint(kRxColor, std::string(buffer + skip, total - skip));
}

// m_Destroying stops a second call from re-entering while the close runs. The timer stops before
// the link closes, so no read hits a closing link. The saved rectangle comes from GetNormalRect
// rather than the current one, and it is stored together with the last path.
bool CMainFrame::DestroyWindow() {
    if (m_Destroying || !IsWindow())
        return false;
    m_Destroying = true;
    EnableRxTimer(false);
    m_Ops.OnCommClose();
    ui::Rect normal = GetNormalRect();
    m_Layout.WinLeft = normal.left;
    m_Layout.WinTop = normal.top;
    m_Layout.WinRight = normal.right;
    m_Layout.WinBottom = normal.bottom;
    m_Layout.PathName = m_Ops.m_PathName;
    m_Layout.Save();
    bool destroyed = ui::Frame::DestroyWindow();
    m_Destroying = false;
    return destroyed;
}

void CMainFrame::SetInterfacePane(const std::string &text) {
    SetPaneText(1, text);
}

void CMainFrame::SetPortPane(const std::string &text) {
    SetPaneText(2, text);
}

// The pane shows the line first, for example "Ln 3, Col 7", although the column is the first
// argument.
void CMainFrame::SetLineColPane(int column, int line) {
    char text[48];
    std::snprintf(text, sizeof text, "Ln %d, Col %d", line, column);
    SetPaneText(3, text);
}

void CMainFrame::UpdatePortPane() {
    const _IdeComStruct &s = m_Link.m_Settings;
    char text[64];
    if (!m_Link.IsOpen()) {
        // The link the settings name, closed.
        if (s.Type == LINK_USB)
            SetPortPane("USB: Closed");
        else if (s.Type == LINK_TCPIP)
            SetPortPane("TCP/IP: Closed");
        else
            SetPortPane("COM: Closed");
        return;
    }
    switch (s.Type) {
    case LINK_RS232: {
        uint32_t baud = BaudRateOfIndex(s.Baud);
        char parity = s.Parity == 0 ? 'n' : s.Parity == 1 ? 'o' : s.Parity == 2 ? 'e' : '?';
        std::snprintf(text, sizeof text, "COM%d:%u,8,%c,%d", s.RS232Port, baud ? baud : 9600, parity,
                      s.StopBits);
        break;
    }
    case LINK_USB:
        std::snprintf(text, sizeof text, "USB:%d", s.USBPort);
        break;
    case LINK_TCPIP:
        std::snprintf(text, sizeof text, "TCP/IP %u.%u.%u.%u:%u", s.IPAddress >> 24, s.IPAddress >> 16 & 0xFF,
                      s.IPAddress >> 8 & 0xFF, s.IPAddress & 0xFF, s.IPPort);
        break;
    default:
        std::snprintf(text, sizeof text, "COM ????");
    }
    SetPortPane(text);
}

// Open is enabled only while closed and Close only while open. The interface pane is reset only
// when the link is closed.
void CMainFrame::ShowLinkState() {
    if (!IsWindow())
        return;
    bool open = m_Link.IsOpen();
    SetCommCommands(!open, open);
    if (!open)
        SetInterfacePane(kNoLinkInterfaceText);
    UpdatePortPane();
}

// Holding the WaitCursor object keeps the busy cursor, and releasing it restores the arrow. A
// second wait request does not stack, and the sizing kinds leave it as it is.
void CMainFrame::SetCursorType(int kind) {
    // The busy cursor while an operation runs; the sizing cursors are the bars' own.
    if (kind == CURSOR_WAIT && !m_WaitCursor)
        m_WaitCursor = std::make_unique<ui::WaitCursor>();
    else if (kind == CURSOR_ARROW)
        m_WaitCursor.reset();
}

void CMainFrame::TermPrint(uint32_t colour, const std::string &text) {
    m_Terminal.Print(colour, text);
}
