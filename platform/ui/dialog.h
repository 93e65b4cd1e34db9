// Dialogs: modal (DoModal runs a nested message loop until EndDialog) or
// modeless (Create, then ShowWindow and DestroyWindow). The derived class
// lists its controls in its constructor, in dialog units, as a dialog
// template does:
//     add<ui::Edit>(1008, {60, 20, 40, 12}, "", ui::Number);        // x, y, width, height
//     add<ui::Button>(IDOK, {10, 80, 50, 14}, "OK", ui::DefaultButton);
// and binds handlers (Window's message map). The controls exist while the
// window does; reach them with item<T>(id).
//
// Keys behave as the class library's dialogs: Enter presses the default
// button (also a hidden one) or, without one, sends IDOK; Escape sends
// IDCANCEL. IDOK and IDCANCEL run OnOK and OnCancel unless the map binds them.
#pragma once

#include "ui/control.h"
#include "ui/menu.h"
#include "ui/window.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

// A control's place in a dialog template: x, y, width, height in dialog units.
struct DialogRect {
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
};

class Dialog : public Window {
public:
    // `size` in dialog units.
    Dialog(int resourceId, std::string caption, Size size, Window *parent = nullptr);
    ~Dialog() override;

    int resourceId() const { return resourceId_; }

    // Lists a control of the dialog; made when the window is, in this order
    // (which is also the tab order). Added while the window exists, it is made at once.
    template <class T>
    void add(int id, const DialogRect &place, const std::string &text = {}, std::uint32_t style = 0) {
        addControl([] { return std::unique_ptr<Control>(new T); }, id, place, text, style);
    }
    void addControl(std::function<std::unique_ptr<Control>()> make, int id, const DialogRect &place,
                    const std::string &text, std::uint32_t style);

    // Modal: makes the window, runs OnInitDialog, shows it and runs a nested
    // message loop until EndDialog; returns the result (-1 when the window
    // could not be made). The window is destroyed before it returns.
    virtual int DoModal();
    // Modeless: makes the window (hidden until ShowWindow unless `show`).
    bool Create(Window *parent = nullptr, bool show = false);
    // Ends a modal dialog with `result` (or hides a modeless one).
    void EndDialog(int result);
    // True while DoModal runs and EndDialog has not been called.
    bool isModal() const { return modal_ && !ended_; }

    virtual bool OnInitDialog() { return true; }
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    void OnClose() override;

    // Tool tips for the controls: each shows the string resource of its id
    // (controls without one show none).
    void EnableToolTips(bool enable = true);

    void SetDefID(int id);
    int GetDefID() const;
    void GotoDlgCtrl(Window *control);

    // Stand-in for entries that dialogs add to their system menu: shown in
    // the dialog's context menu; picking one runs OnSysCommand(id, 0).
    void appendSystemMenu(const Menu &entries);
    const Menu &systemMenu() const { return systemMenu_; }

    // Dialog units to pixels, for this dialog's font.
    Rect MapDialogRect(const DialogRect &place) const;

    bool OnCommand(int id) override;
    bool DestroyWindow() override;

    // Enter and Escape as the dialog manager handles them before the
    // control with the focus sees them; true when the dialog took the key.
    bool dialogKey(unsigned virtualKey, Control *focus);

private:
    struct Item;
    // Sends a button's id as the dialog manager does.
    void press(int id);
    int resourceId_;
    std::string caption_;
    Size size_;
    Window *ownerHint_;
    std::vector<Item> items_;
    std::vector<std::unique_ptr<Control>> controls_;
    std::vector<std::unique_ptr<Control>> retired_;
    Menu systemMenu_;
    int defId_ = 0;
    bool modal_ = false;
    bool ended_ = false;
    int result_ = 0;
    struct Loop;
    Loop *loop_ = nullptr;
    bool createWindow(Window *parent);
    void makeControl(const Item &item);
    void focusFirstControl();
    void giveTextsRoom();
    friend class DialogWidget;
};

} // namespace ui
