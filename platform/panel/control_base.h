// The base of every panel control: a ui::Control with a data type, a value,
// attributes, a label and a callback, that turns what the user does into
// panel events.
#pragma once

#include "panel/core.h"
#include "panel/panel_file.h"

#include <ui/control.h>

#include <QPoint>

class QLabel;
class QPoint;
class QWidget;
class QLayout;
class QBoxLayout;

namespace panel {

class Panel;

// What the user's operating a control does: it acts (commits), sets a value
// that the program reads when it needs it (no commit), or nothing at all (an
// indicator shows a value and takes no input).
enum class Mode { Commit, Value, Indicator };

class PanelControl : public ui::Control {
public:
    Kind kind() const { return kind_; }
    Mode mode() const { return mode_; }
    int dataType() const { return dataType_; }
    Panel &panel() const;
    int panelHandle() const;

    // Sets the control up from its description once its widget exists.
    virtual void configure(const ControlDef &def);
    // The widgets that take the control's place in the panel's grid.
    virtual QLayout *cell();

    virtual int setValue(const Value &v);
    virtual int getValue(Value &v) const;
    // Common attributes: dimmed, visible, label, text colour, callback data.
    virtual int setAttribute(int attribute, const Value &v);
    virtual int getAttribute(int attribute, Value &v) const;

    // An event the user caused: runs the callback, unless the control's
    // mode keeps it back (a value control never commits, an indicator
    // reports nothing).
    void raise(int event, int eventData1 = 0, int eventData2 = 0);

    CtrlCallbackPtr callback = nullptr;
    void *callbackData = nullptr;
    std::string callbackName;

    // What the control shows as its text, for the ui test driver's read-back.
    std::string GetWindowText() const override;
    // The widget lingers until Qt deletes it; from now on it reports nothing.
    void OnDestroy() override;

    void OnLButtonDown(ui::Point p) override;
    void OnRButtonDown(ui::Point p) override;
    // A press of the left or right button at `at` in the panel (y, x): `act`
    // lets the control act on it first, then the callback hears of it (a
    // left press that makes a double click is no click).
    void clicked(bool left, std::pair<int, int> at, void (PanelControl::*act)());
    // Also hears clicks on the widgets inside the control's own.
    void watchInnerClicks();
    // The point of `from` in the panel, as (y, x).
    std::pair<int, int> panelPoint(QWidget *from, QPoint p) const;

protected:
    friend class Panel;
    Kind kind_ = Kind::Text;
    Mode mode_ = Mode::Commit;
    int dataType_ = 0;
    QLabel *label_ = nullptr; // the caption beside or above the control, when it has one
    std::string labelText_;
    bool dimmed_ = false;
    bool visible_ = true;
    // A numeric without a value to show: its field is drawn dimmed and takes
    // no input, whatever the program set ATTR_DIMMED to.
    bool unknown_ = false;
    // The caption (made for every control that has one, with or without text).
    QLabel *makeLabel();
    void applyShown();
    // An indicator: no focus, no input, drawn as a read-out.
    void makeIndicator();
    void actAsUsual();
    // Width of `chars` average characters and height of `lines` lines in the control's font.
    int charsWide(int chars) const;
    int linesHigh(int lines) const;
};

// Makes the control of a description's kind (not yet created).
std::unique_ptr<PanelControl> makeControl(const ControlDef &def);

// The numeric field with the focus takes the value the user typed into it and
// has not entered, with no event, as it does when a program call takes the
// focus from it.
void takeTypedValue();

// Appends text to a text box; UIE_WRONG_CONTROL_KIND for other kinds.
int appendTextBox(PanelControl &control, const std::string &text);

// The attribute's value type for SetCtrlAttribute: VAL_INTEGER, VAL_DOUBLE,
// VAL_STRING, 4 for a pointer, or the control's data type (-1 when the
// control has none).
int attributeType(int attribute, const PanelControl *control);

} // namespace panel
