// Where a window opens: a box, dialog or page centred on its owner, or on
// the screen when it has none or the owner is not shown yet (a start-up box
// raised before the main window is placed), kept whole on the screen.
#pragma once

#include <QLayout>
#include <QShowEvent>
#include <QWidget>

namespace ui {

// Moves `window` (its size final) to the centre of `owner`'s window or,
// when `owner` is null, hidden or minimised, of the screen.
void centreOnOwner(QWidget &window, QWidget *owner);

// A Qt box that centres itself once its size is final, which for some boxes
// (message boxes) is only inside their own show event.
template <class Box> class CentredBox : public Box {
public:
    using Box::Box;

protected:
    void showEvent(QShowEvent *e) override {
        Box::showEvent(e);
        if (e->spontaneous() || this->testAttribute(Qt::WA_Moved))
            return;
        // A pending layout may still grow the box: its size first.
        if (QLayout *layout = this->layout())
            layout->activate();
        centreOnOwner(*this, this->parentWidget() ? this->parentWidget()->window() : nullptr);
    }
};

} // namespace ui
