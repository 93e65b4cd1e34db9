/*
 * Lays out a status bar as one row of labels: pane 0 takes the width the fixed panes leave, down
 * to zero, and each later pane keeps its own width, which only setText changes, and only by
 * widening it. The constructor creates every label plus a texts_ vector of the same size. setText
 * stores the raw text, shows it without CR or LF, and after widening a fixed pane calls place and
 * updateGeometry. place works out every label's geometry from the bar's current width, and
 * resizeEvent runs it again each time the bar is resized.
 */
#include "ui/status_panes.h"

#include <QLabel>
#include <QResizeEvent>
#include <QStyle>

#include <algorithm>

namespace ui {

// Pane 0 gets no frame and no width here; place gives it its width from the bar's width on the
// first resize.
StatusPanes::StatusPanes(QWidget *parent, const std::vector<int> &fixedWidths) : QWidget(parent) {
    panes_.push_back(new QLabel(this));
    for (int width : fixedWidths) {
        auto *pane = new QLabel(this);
        pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Only the width matters here: place later sets every label's height to the bar's height.
        pane->resize(width, pane->height());
        panes_.push_back(pane);
    }
    // texts_ has one slot per label, so the index check against panes_ in setText also covers
    // texts_.
    texts_.resize(panes_.size());
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void StatusPanes::setText(std::size_t pane, const QString &text) {
    if (pane >= panes_.size())
        return;
    QLabel *label = panes_[pane];
    texts_[pane] = text;
    // The copy is needed because remove changes its string in place. CR and LF are dropped, not
    // turned into spaces, so a text "a", CR, LF, "b" shows as "ab", while texts_ keeps it as
    // given.
    label->setText(QString(text).remove(QLatin1Char('\r')).remove(QLatin1Char('\n')));
    if (pane > 0) {
        QMargins margins = label->contentsMargins();
        // The width is the text's advance, plus the contents margins, the frame on both sides and
        // the label margin on both sides, plus one average character of slack. For example, an
        // advance of 60, zero margins, a frame of 1 and an average character of 7 give 60 + 2 + 7
        // = 69.
        int needed = label->fontMetrics().horizontalAdvance(label->text()) + margins.left() +
                     margins.right() + 2 * label->frameWidth() + 2 * label->margin() +
                     label->fontMetrics().averageCharWidth();
        // Only growth is handled: a shorter text leaves the pane as wide as it was.
        if (needed > label->width()) {
            label->resize(needed, label->height());
            // A wider fixed pane takes room from pane 0, so the row is placed again;
            // updateGeometry lets a layout ask for the new sizeHint.
            place();
            updateGeometry();
        }
    }
}

QString StatusPanes::text(std::size_t pane) const {
    return pane < texts_.size() ? texts_[pane] : QString();
}

QRect StatusPanes::paneRect(std::size_t pane) const {
    return pane < panes_.size() ? panes_[pane]->geometry() : QRect();
}

int StatusPanes::gap() const {
    int spacing = style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, this);
    // A negative metric means the style gives no spacing, so half an average character is used
    // instead; for example, 7 gives 3.
    return spacing >= 0 ? spacing : fontMetrics().averageCharWidth() / 2;
}

QSize StatusPanes::sizeHint() const {
    int width = 0;
    int height = 0;
    for (QLabel *pane : panes_) {
        // Pane 0 counts with the width place last gave it, and every pane adds one gap. The height
        // is the tallest label's hint.
        width += pane->width() + gap();
        height = std::max(height, pane->sizeHint().height());
    }
    return {width, height};
}

QSize StatusPanes::minimumSizeHint() const {
    // A minimum width of zero lets the bar shrink all the way; place then clamps pane 0 at zero
    // width.
    return {0, sizeHint().height()};
}

void StatusPanes::resizeEvent(QResizeEvent *e) {
    QWidget::resizeEvent(e);
    // The base handler runs first, then place uses the new width().
    place();
}

// Example: a bar 300 wide, fixed panes 80 and 60, and a gap of 6 give fixed = 6+80+6+60 = 152.
// Pane 0 then gets 148 at x 0, pane 1 lies at 154 and pane 2 at 240, ending at 300. When the bar
// is narrower than fixed, pane 0 gets 0, and the fixed panes run past the bar's right edge, where
// they are cut off.
void StatusPanes::place() {
    int fixed = 0;
    for (std::size_t i = 1; i < panes_.size(); ++i)
        fixed += gap() + panes_[i]->width();
    int x = 0;
    for (std::size_t i = 0; i < panes_.size(); ++i) {
        int w = i == 0 ? std::max(0, width() - fixed) : panes_[i]->width();
        if (i > 0)
            x += gap();
        panes_[i]->setGeometry(x, 0, w, height());
        x += w;
    }
}

} // namespace ui
