// Buttons, check boxes, radio buttons, group boxes, statics and edits.
#pragma once

#include "ui/control.h"

#include <QString>

namespace ui {

enum : int { BST_UNCHECKED = 0, BST_CHECKED = 1 };
// The button messages that CheckDlgButton and IsDlgButtonChecked send.
enum : std::uint32_t { BM_GETCHECK = 0x00F0, BM_SETCHECK = 0x00F1 };

// What push buttons, check boxes and radio buttons share: their caption.
class ButtonBase : public Control {
public:
    void SetWindowText(const std::string &text) override;
    std::string GetWindowText() const override;
};

class Button : public ButtonBase {
protected:
    QWidget *createWidget(QWidget *parent) override;
};

// A check box (with the PushLike style, a button that stays down).
class CheckBox : public ButtonBase {
public:
    int GetCheck() const;
    void SetCheck(int state);
    LResult WindowProc(std::uint32_t message, WParam wParam, LParam lParam) override;

protected:
    QWidget *createWidget(QWidget *parent) override;
};

// Radio buttons form groups: a button with the Group style starts one, and
// the buttons created after it belong to it until the next Group. A click
// checks the button and clears the others of its group; the program may
// clear them all.
class RadioButton : public ButtonBase {
public:
    int GetCheck() const;
    void SetCheck(int state);
    LResult WindowProc(std::uint32_t message, WParam wParam, LParam lParam) override;
    // Clicks as the user does: checks this one, clears the rest of its group.
    void choose();

protected:
    QWidget *createWidget(QWidget *parent) override;
};

class GroupBox : public Control {
public:
    void SetWindowText(const std::string &text) override;
    std::string GetWindowText() const override;

protected:
    QWidget *createWidget(QWidget *parent) override;
};

// Static text; with the NotifyClicks style it reports clicks. Owner-drawn statics
// override OnPaint.
class Static : public Control {
public:
    void SetWindowText(const std::string &text) override;
    std::string GetWindowText() const override;
    // Shows a registered icon as the static's picture, centred in it.
    void SetIcon(int iconId);

protected:
    QWidget *createWidget(QWidget *parent) override;
};

// Single-line edit, or multi-line with the MultiLine style. Changed fires on
// every change of the text, also when the program sets it.
class Edit : public Control {
public:
    void SetWindowText(const std::string &text) override;
    std::string GetWindowText() const override;
    void OnChar(unsigned ch) override;
    void SetReadOnly(bool readOnly = true);
    bool IsReadOnly() const;
    // Limits what the user can type (0: no limit); text the program sets is not cut.
    void LimitText(int maxChars);
    void SetSel(int start, int end);
    void ReplaceSel(const std::string &text);

protected:
    QWidget *createWidget(QWidget *parent) override;
    void afterCreate(const std::string &text) override;

private:
    // What the edit takes of text typed or pasted (in typed form): its one
    // rule for every way text comes in.
    QString taken(const QString &text) const;
    long selectedLength() const;
    int limit_ = 0;
};

} // namespace ui
