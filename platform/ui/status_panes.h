// The panes of a frame's status bar. The message pane takes what the fixed
// panes leave, down to nothing; the fixed panes keep their widths, one after
// another, and what finds no room is cut at the bar's right end: panes never
// draw over each other, however narrow the frame.
#pragma once

#include <QString>
#include <QWidget>

#include <vector>

class QLabel;

namespace ui {

class StatusPanes : public QWidget {
public:
    StatusPanes(QWidget *parent, const std::vector<int> &fixedWidths);

    std::size_t count() const { return panes_.size(); }
    // A pane is one line: the text is kept as given and shown without line
    // breaks. A fixed pane grows to show its whole text in the font in use;
    // it never shrinks, so it does not jump.
    void setText(std::size_t pane, const QString &text);
    QString text(std::size_t pane) const;
    // Where the pane lies in the bar (for tests and pictures).
    QRect paneRect(std::size_t pane) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void place();
    int gap() const;
    std::vector<QLabel *> panes_;
    std::vector<QString> texts_;
};

} // namespace ui
