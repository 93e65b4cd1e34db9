// The window: the base of frames, dialogs and controls. A ui::Window is a C++
// object that may or may not have a live window behind it (as in the class
// library the programs were written for): it gets one from Create/DoModal and
// loses it on DestroyWindow, and its handle stays unique for the process.
//
// Message maps are tables filled in the constructor of the derived class:
//     onCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
//     onNotify(1043, ui::Notify::SelChange, [this] { OnInterfaceChange(); });
//     onMessage(WM_USER + 5, [this](ui::WParam w, ui::LParam l) { return OnReport(w, l); });
// Timers call the virtual OnTimer with their id.
#pragma once

#include "ui/resources.h"
#include "ui/types.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace ui {

class Control;

// What happened to a control, as its parent's message map sees it. Clicked
// is 0 so that a WM_COMMAND posted with a plain id runs a command handler.
enum class Notify : std::uint32_t {
    Clicked = 0,   // button, check, radio, clickable static, menu or toolbar command
    DoubleClicked, // list box, list control, static
    RightClicked,  // list control
    Changed,       // edit text changed: also when the program sets the text
    SelChange,     // combo, list box, tab: only when the user changes the selection
    ItemChanged,   // list control: an item's state changed (also by the program)
    SetFocus,
    KillFocus,
    DropDown, // combo list opens
    DeltaPos, // up-down arrow pressed: Notification::delta is -1 (up) or +1 (down)
    DateChange,
    Scroll, // slider moved by the user
};

struct Notification {
    int id = 0;
    Notify code = Notify::Clicked;
    int item = -1;    // list rows, tab index, combo index
    int subItem = -1; // list control column
    int delta = 0;    // up-down steps
    Point point{};    // where the mouse was, in screen coordinates
};

class Window {
public:
    Window();
    virtual ~Window();
    Window(const Window &) = delete;
    Window &operator=(const Window &) = delete;

    // The handle while a window exists, else kNoWindow.
    Handle GetSafeHwnd() const { return handle_; }
    bool IsWindow() const { return handle_ != kNoWindow; }
    // The widget behind the window (null while there is none): for layers
    // and tests that need Qt itself.
    QWidget *widget() const;

    // Destroys the live window (and its children); the object stays. Runs
    // OnDestroy, then PostNcDestroy (where self-owning windows delete this).
    virtual bool DestroyWindow();

    // Text is Windows-1252 bytes, as the programs keep it.
    virtual void SetWindowText(const std::string &text);
    virtual std::string GetWindowText() const;
    void EnableWindow(bool enable = true);
    bool IsWindowEnabled() const;
    // A top-level window that a modal dialog without an owner leaves usable
    // (a log beside it, with tools of its own): such a dialog holds every
    // other window of the program.
    void KeepUsableUnderModalDialogs();
    void ShowWindow(int command);
    bool IsWindowVisible() const;
    void SetFocus();
    bool HasFocus() const;
    void SetFont(const Font &font);
    void SetIcon(int iconId);
    // Screen coordinates for top-level windows, parent client coordinates for children.
    Rect GetWindowRect() const;
    Rect GetClientRect() const;
    void MoveWindow(const Rect &rect, bool repaint = true);
    void Invalidate();
    Window *GetParent() const { return parent_; }
    int GetDlgCtrlID() const { return id_; }

    // Children in creation order, and by id (controls of dialogs and frames).
    const std::vector<Control *> &children() const;
    Control *GetDlgItem(int id) const;
    template <class T> T *item(int id) const { return dynamic_cast<T *>(GetDlgItem(id)); }
    void SetDlgItemText(int id, const std::string &text);
    // At most maxCount - 1 characters, as the class library copies them.
    std::string GetDlgItemText(int id, int maxCount = 1 << 16) const;
    void SetDlgItemInt(int id, long value, bool isSigned = true);
    // Windows conversion: leading blanks, an optional '-' when signed, then
    // digits up to the first non-digit; `translated` false when no digit came
    // or the value overflowed (the result is then 0).
    long GetDlgItemInt(int id, bool *translated = nullptr, bool isSigned = true) const;
    void CheckDlgButton(int id, int state);
    int IsDlgButtonChecked(int id) const;
    // Checks `checkId` and clears the other radio buttons first..last; a
    // checkId outside that range clears them all.
    void CheckRadioButton(int first, int last, int checkId);
    // The checked radio button of first..last, 0 when none is.
    int GetCheckedRadioButton(int first, int last) const;

    // Messages: posted ones run from the message loop, sent ones at once.
    bool PostMessage(std::uint32_t message, WParam wParam = 0, LParam lParam = 0);
    LResult SendMessage(std::uint32_t message, WParam wParam = 0, LParam lParam = 0);

    // Window timers: OnTimer(id) every `periodMs` while a message loop runs
    // (modal loops included). Setting an id again restarts it. 0 ms gets the
    // shortest period (1 ms), never a timer that spins.
    std::uintptr_t SetTimer(std::uintptr_t id, std::uint32_t periodMs);
    bool KillTimer(std::uintptr_t id);
    // The timer's next tick now, from the message loop, instead of when its
    // period has passed: for a handler with more to do that need not wait.
    // False when the timer is not set or a tick of it waits already; a tick
    // asked for and then killed or set again does not come.
    bool TickNow(std::uintptr_t id);

    // Message boxes owned by this window.
    int MessageBox(const std::string &text, const std::string &caption = {}, std::uint32_t type = 0);

    // Message map.
    void onCommand(int id, std::function<void()> handler);
    void onCommandRange(int first, int last, std::function<void(int id)> handler);
    void onNotify(int id, Notify code, std::function<void()> handler);
    void onNotifyInfo(int id, Notify code, std::function<void(const Notification &)> handler);
    void onMessage(std::uint32_t message, std::function<LResult(WParam, LParam)> handler);

    // Runs the bound handler of a notification (controls call this on their
    // parent). Returns false when nothing is bound to it.
    virtual bool OnNotify(const Notification &n);
    // Runs the command handler of `id`; false when none is bound.
    virtual bool OnCommand(int id);
    // The dispatcher of every message: the message map, WM_COMMAND, WM_TIMER,
    // WM_SYSCOMMAND and WM_CLOSE. Override to see messages first.
    virtual LResult WindowProc(std::uint32_t message, WParam wParam, LParam lParam);

    // Hooks.
    virtual void OnTimer(std::uintptr_t id) { (void)id; }
    // WM_SYSCOMMAND: compare (id & 0xFFF0). The default closes on SC_CLOSE.
    virtual void OnSysCommand(std::uint32_t id, LParam lParam);
    // WM_CLOSE and the title bar's close button. The default destroys the window.
    virtual void OnClose();
    virtual void OnDestroy() {}
    virtual void PostNcDestroy() {}

    // Looks a live window up by handle (null when it is gone).
    static Window *FromHandle(Handle handle);

protected:
    // Gives the object its live window (called by Create of the derived
    // kinds). `parent` may be null for top-level windows.
    void attachWidget(QWidget *widget, Window *parent, int id);
    // Where children of this window live (a frame's client area).
    virtual QWidget *clientWidget() const { return widget(); }
    // Children register themselves with their parent for GetDlgItem.
    void addChild(Control *child);
    void removeChild(Control *child);

private:
    friend class Control;
    friend class WindowEvents;
    friend bool PostMessage(Handle, std::uint32_t, WParam, LParam);
    void widgetDestroyed();

    Handle handle_ = kNoWindow;
    Window *parent_ = nullptr;
    int id_ = 0;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Posting to a handle whose window is gone fails silently (returns false).
bool PostMessage(Handle window, std::uint32_t message, WParam wParam = 0, LParam lParam = 0);
LResult SendMessage(Handle window, std::uint32_t message, WParam wParam = 0, LParam lParam = 0);
bool IsWindow(Handle window);

constexpr std::uint16_t loWord(std::uintptr_t v) {
    return std::uint16_t(v & 0xFFFF);
}
constexpr std::uint16_t hiWord(std::uintptr_t v) {
    return std::uint16_t(v >> 16 & 0xFFFF);
}
constexpr WParam makeWParam(std::uint16_t lo, std::uint16_t hi) {
    return WParam(lo) | WParam(hi) << 16;
}

} // namespace ui
