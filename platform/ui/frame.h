// Frame windows: title, icon, menu bar, toolbar with tool tips, status bar
// (a message pane and fixed-width panes) and a client area in which the
// program places its child controls. Menu commands, toolbar buttons and
// accelerators arrive as commands in the frame's message map; the status bar
// shows the string resource of a menu item while the mouse is on it.
#pragma once

#include "ui/lock_keys.h"
#include "ui/menu.h"
#include "ui/window.h"

#include <string>
#include <vector>

namespace ui {

struct ToolButton {
    int id = 0;      // the command; 0 is a separator
    int iconId = 0;  // registered icon drawn on the button (0: the command's text)
    std::string tip; // empty: the string resource of `id` after its '\n'
};

class Frame : public Window {
public:
    Frame();
    ~Frame() override;

    // Makes the frame at `rect` (screen pixels; empty = a default size; a
    // left of CW_USEDEFAULT = centred on the screen when shown),
    // with `menu`, runs OnCreate and then OnSize. It stays hidden until
    // ShowWindow. Fails (false) when OnCreate returns -1.
    bool Create(const std::string &title, const Rect &rect = {}, const Menu &menu = {});

    virtual int OnCreate() { return 0; }
    // Client size changes (type 1 = minimised, 0 otherwise).
    virtual void OnSize(int type, int cx, int cy) { (void)type, (void)cx, (void)cy; }
    virtual void OnActivate(bool active) { (void)active; }

    void SetMenu(const Menu &menu);
    void CheckMenuItem(int id, bool checked);
    bool IsMenuItemChecked(int id) const;
    void EnableMenuItem(int id, bool enabled);
    bool IsMenuItemEnabled(int id) const;
    void SetToolBar(const std::vector<ToolButton> &buttons);
    void AddAccelerator(unsigned key, unsigned modifiers, int commandId);

    // Shows or hides the toolbar or the status bar (View menu commands).
    enum class Bar { ToolBar, StatusBar };
    void ShowControlBar(Bar bar, bool show);
    // As the program set it, also while the frame itself is hidden.
    bool IsControlBarVisible(Bar bar) const;

    // Pane 0 is the message pane and stretches; the others have fixed widths.
    void SetStatusPanes(const std::vector<int> &fixedWidths);
    void SetPaneText(int pane, const std::string &text);
    std::string GetPaneText(int pane) const;
    void SetMessageText(const std::string &text) { SetPaneText(0, text); }
    // A key indicator: the pane shows `text` while `key`'s lock is on and is
    // blank while it is off, following the lock keys as they are pressed and
    // when the frame becomes active. Where the display does not tell the
    // lock's state, the pane shows its text.
    void SetLockKeyPane(int pane, LockKey key, const std::string &text);

    bool IsIconic() const;
    bool IsZoomed() const;
    // The place the frame has when neither minimised nor maximised.
    Rect GetNormalRect() const;
    void ActivateFrame();
    bool DestroyWindow() override;

protected:
    QWidget *clientWidget() const override;

private:
    void ShowLockKeys();
    struct Impl;
    std::unique_ptr<Impl> frame_;
    friend class FrameWidget;
};

} // namespace ui
