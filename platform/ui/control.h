// The base of every control: a child window with a numeric id that reports
// what the user does to its parent's message map. Controls are made either
// from a dialog's list (Dialog::add) or by the program (Create on a parent).
#pragma once

#include "ui/window.h"

#include <cstdint>
#include <string>

class QWidget;

namespace ui {

class Canvas;
class ControlEvents;

// Styles of controls; combine with |. Bits that do not apply to a kind are ignored.
enum Style : std::uint32_t {
    Hidden = 1u << 0,
    Disabled = 1u << 1,
    Group = 1u << 2,         // starts a new radio group
    DefaultButton = 1u << 3, // the button Enter presses
    ReadOnly = 1u << 4,
    Number = 1u << 5,        // edit: the user can type digits only
    Password = 1u << 6,      // edit: masked
    MultiLine = 1u << 7,     // edit, rich edit
    WantReturn = 1u << 8,    // multi-line edit: Enter is typed, not given to the dialog
    Sort = 1u << 9,          // combo and list box
    DropDown = 1u << 10,     // combo with an editable field (default: drop-down list)
    NotifyClicks = 1u << 11, // static: reports clicks
    PushLike = 1u << 12,     // check box drawn as a push button
    GridLines = 1u << 13,    // list control
    FullRowSelect = 1u << 14,
    SingleSelect = 1u << 15,
    Vertical = 1u << 17,    // slider, progress bar
    AutoHScroll = 1u << 18, // multi-line edit, rich edit: lines do not wrap
    HScroll = 1u << 19,     // the same, with a horizontal scroll bar when needed
    VScroll = 1u << 20,     // a vertical scroll bar when needed (none without it)
    Border = 1u << 21,
    Center = 1u << 22, // static and edit text alignment
    Right = 1u << 23,
};

class Control : public Window {
public:
    ~Control() override;
    // Makes the live control on `parent` at `rect` (pixels, parent client
    // coordinates).
    bool Create(Window *parent, int id, const Rect &rect, std::uint32_t style = 0,
                const std::string &text = {});

    std::uint32_t style() const { return style_; }
    bool DestroyWindow() override;

    // Input hooks. The base versions do what the control does by itself, so
    // an override calls them to keep that behaviour. `ch` is the character
    // (13 for Enter, 8 for Backspace) as a Windows-1252 byte.
    virtual void OnChar(unsigned ch);
    virtual void OnKeyDown(unsigned virtualKey);
    virtual void OnKeyUp(unsigned virtualKey);
    virtual void OnLButtonDown(Point p);
    virtual void OnLButtonUp(Point p);
    virtual void OnRButtonDown(Point p);
    // Owner drawing: return true when the control was drawn, false for the
    // control's own look.
    virtual bool OnPaint(Canvas &canvas);

    // Reports a notification to the parent's message map.
    void notifyParent(Notify code, int item = -1, int subItem = -1, int delta = 0);

protected:
    Control() = default;
    // Builds the widget for this kind of control.
    virtual QWidget *createWidget(QWidget *parent) = 0;
    // Applies style bits and the initial text after the widget exists.
    virtual void afterCreate(const std::string &text) { SetWindowText(text); }

    // Lets the widget handle the key or mouse event that the hook is running for.
    void defaultKeyOrMouse();
    // ModShift | ModCtrl | ModAlt of the key or mouse event being handled.
    unsigned currentModifiers() const;

private:
    friend class ControlEvents;
    std::uint32_t style_ = 0;
    ControlEvents *events_ = nullptr;
};

} // namespace ui
