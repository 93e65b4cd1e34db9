/*
 * Builds a panel's Qt widget and controls from a PanelDef and answers attribute requests on it.
 * The constructor makes either a child widget of a container or a hidden top-level window. It then
 * creates each control with makeControl, configures it and places its cell in a grid by its row,
 * col, rowspan and colspan attributes. controls_ owns the controls, and control() finds them by id
 * through byId_.
 */
#include "panel/panel_window.h"

#include "panel/tab_control.h"

#include <ui/application.h>
#include <ui/text_codec.h>

#include <QGridLayout>
#include <QWidget>

namespace panel {

Panel::Panel(const PanelDef &def, const std::string &fileName, QWidget *container, QWidget *owner,
             int parentHandle)
    : parentHandle_(parentHandle), id_(def.id), fileName_(fileName) {
    ui::ensureEventLoop();
    QWidget *w = nullptr;
    if (container) {
        w = new QWidget(container);
    } else {
        // No close button: a panel ends when its program discards it.
        w = new QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowMinimizeButtonHint);
        w->hide();
    }
    w->setWindowTitle(ui::fromBytes(def.title));
    attachWidget(w, nullptr, def.id);
    grid_ = new QGridLayout(w);
    // freeRow ends one past the lowest occupied row: a control at row 2 with rowspan 3 makes it 5,
    // while a control without a row adds nothing with the default rowspan.
    int freeRow = 0;
    for (const ControlDef &d : def.controls)
        freeRow = std::max(freeRow, int(d.integer("row", -1)) + int(d.integer("rowspan", 1)));
    for (const ControlDef &d : def.controls) {
        std::unique_ptr<PanelControl> c = makeControl(d);
        c->Create(this, d.id, ui::Rect{}, 0, {});
        c->configure(d);
        c->watchInnerClicks();
        if (QLayout *cell = c->cell()) {
            // Controls without a cell go below the others, one row each.
            int row = d.attr("row") ? int(d.integer("row", 0)) : freeRow++;
            grid_->addLayout(cell, row, int(d.integer("col", 0)), int(d.integer("rowspan", 1)),
                             int(d.integer("colspan", 1)));
        }
        // byId_ holds plain pointers to the controls owned by controls_.
        byId_[d.id] = c.get();
        controls_.push_back(std::move(c));
    }
    if (container)
        grid_->setAlignment(Qt::AlignTop); // a small sheet keeps its rows together under the tabs
    else
        w->adjustSize();
}

Panel::~Panel() {
    // The window first, while the controls can still hear of it (their
    // widgets linger until Qt deletes them and must report nothing).
    if (IsWindow())
        DestroyWindow();
    // byId_ is emptied before controls_, so it never points at a destroyed control.
    tabs.clear();
    byId_.clear();
    controls_.clear();
}

// A control whose window is already gone counts as absent.
PanelControl *Panel::control(int id) const {
    auto it = byId_.find(id);
    return it != byId_.end() && it->second->IsWindow() ? it->second : nullptr;
}

TabControl *Panel::tab(int id) const {
    for (const auto &t : tabs)
        if (t->id() == id)
            return t.get();
    return nullptr;
}

// Only title, dimmed and visible are handled, and other attributes return UIE_BAD_ATTRIBUTE;
// dimmed is the inverse of enabled, so dimmed 0 enables the widget.
int Panel::setAttribute(int attribute, const Value &v) {
    QWidget *w = widget();
    switch (attribute) {
    case ATTR_TITLE:
        w->setWindowTitle(ui::fromBytes(v.s));
        return 0;
    case ATTR_DIMMED:
        w->setEnabled(v.i == 0);
        return 0;
    case ATTR_VISIBLE:
        w->setVisible(v.i != 0);
        return 0;
    default:
        return UIE_BAD_ATTRIBUTE;
    }
}

int Panel::getAttribute(int attribute, Value &v) const {
    QWidget *w = widget();
    switch (attribute) {
    case ATTR_TITLE:
        v = Value::ofString(ui::toBytes(w->windowTitle()));
        return 0;
    // The length is counted in bytes of the converted title, not in Qt characters.
    case ATTR_TITLE_LENGTH:
        v = Value::ofInt(int(ui::toBytes(w->windowTitle()).size()));
        return 0;
    case ATTR_DIMMED:
        v = Value::ofInt(!w->isEnabled());
        return 0;
    case ATTR_VISIBLE:
        v = Value::ofInt(w->isVisible());
        return 0;
    default:
        return UIE_BAD_ATTRIBUTE;
    }
}

} // namespace panel
