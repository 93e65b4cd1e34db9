#include "panel/tab_control.h"

#include "panel/control_base.h"
#include "panel/panel_window.h"

#include <ui/list_controls.h>

#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>

namespace panel {

TabControl::TabControl(PanelControl &canvas) : canvas_(canvas), id_(canvas.GetDlgCtrlID()) {
    tabs_ = std::make_unique<ui::TabCtrl>();
    // The tabs are a child of the canvas, under the canvas's id, so that the
    // ui test driver chooses a tab the way a user does.
    tabs_->Create(&canvas, id_, ui::Rect{}, 0, {});
    QWidget *frame = canvas.widget();
    auto *box = new QVBoxLayout(frame);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(tabs_->widget());
    static_cast<QTabBar *>(tabs_->widget())->setUsesScrollButtons(false);
    pages_ = new QStackedWidget(frame);
    box->addWidget(pages_, 1);
    canvas.onNotifyInfo(id_, ui::Notify::SelChange, [this](const ui::Notification &n) { show(n.item); });
}

TabControl::~TabControl() = default;

QWidget *TabControl::pageArea() const {
    return pages_;
}

void TabControl::addSheet(int sheet, const std::string &title) {
    Panel *p = core().find(sheet);
    if (!p)
        return;
    sheets_.push_back(sheet);
    tabs_->InsertItem(int(sheets_.size()) - 1, title);
    pages_->addWidget(p->widget());
    if (sheets_.size() == 1)
        show(0);
    // The canvas is at least as wide as the row of tabs (its own minimum
    // size would otherwise hide the later tabs), and the panel grows to hold
    // its largest sheet.
    QWidget *frame = canvas_.widget();
    const QMargins edge = frame->contentsMargins();
    frame->setMinimumWidth(
        std::max(frame->minimumWidth(), tabs_->widget()->sizeHint().width() + edge.left() + edge.right()));
    QWidget *top = canvas_.widget()->window();
    top->resize(top->size().expandedTo(top->sizeHint()));
}

bool TabControl::has(int sheet) const {
    return std::find(sheets_.begin(), sheets_.end(), sheet) != sheets_.end();
}

int TabControl::active() const {
    int i = tabs_->GetCurSel();
    return i >= 0 && i < int(sheets_.size()) ? sheets_[std::size_t(i)] : 0;
}

int TabControl::setActive(int sheet) {
    auto it = std::find(sheets_.begin(), sheets_.end(), sheet);
    if (it == sheets_.end())
        return UIE_BAD_ATTRIBUTE_VALUE;
    show(int(it - sheets_.begin()));
    return 0;
}

void TabControl::show(int index) {
    if (index < 0 || index >= int(sheets_.size()))
        return;
    tabs_->SetCurSel(index);
    if (Panel *p = core().find(sheets_[std::size_t(index)]))
        pages_->setCurrentWidget(p->widget());
}

int TabControl::setDimmed(int sheet, bool on) {
    auto it = std::find(sheets_.begin(), sheets_.end(), sheet);
    if (it == sheets_.end())
        return UIE_BAD_ATTRIBUTE_VALUE;
    // Qt moves the current tab off a tab it disables; the page follows.
    auto *bar = static_cast<QTabBar *>(tabs_->widget());
    bar->blockSignals(true);
    bar->setTabEnabled(int(it - sheets_.begin()), !on);
    bar->blockSignals(false);
    show(bar->currentIndex());
    return 0;
}

int TabControl::dimmed(int sheet, bool &out) const {
    auto it = std::find(sheets_.begin(), sheets_.end(), sheet);
    if (it == sheets_.end())
        return UIE_BAD_ATTRIBUTE_VALUE;
    out = !static_cast<QTabBar *>(tabs_->widget())->isTabEnabled(int(it - sheets_.begin()));
    return 0;
}

void TabControl::removeSheet(int sheet) {
    auto it = std::find(sheets_.begin(), sheets_.end(), sheet);
    if (it == sheets_.end())
        return;
    int index = int(it - sheets_.begin());
    sheets_.erase(it);
    auto *bar = static_cast<QTabBar *>(tabs_->widget());
    bar->blockSignals(true);
    bar->removeTab(index);
    bar->blockSignals(false);
    show(tabs_->GetCurSel());
}

} // namespace panel
