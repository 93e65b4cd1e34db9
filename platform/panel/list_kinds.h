// Rings, list boxes and checked list boxes: controls that hold items, each a
// label and a value of the control's data type, and a current item.
#pragma once

#include "panel/control_base.h"

#include <memory>

namespace panel {

class ItemsControl : public PanelControl {
public:
    virtual int count() const = 0;
    // -1 when there are no items.
    virtual int index() const = 0;
    virtual int setIndex(int index) = 0;
    // `index` -1 or count() appends.
    virtual int insert(int index, const std::string &label, const Value &value) = 0;
    virtual int remove(int index, int count) = 0;
    virtual int replace(int index, const std::string &label, const Value &value) = 0;
    virtual int label(int index, std::string &out) const = 0;
    virtual int value(int index, Value &out) const = 0;
    virtual int checked(int index, bool &out) const;
    virtual int setChecked(int index, bool on);
    virtual int checkedCount(int &out) const;
};

std::unique_ptr<PanelControl> makeItemsControl(const ControlDef &def);

} // namespace panel
