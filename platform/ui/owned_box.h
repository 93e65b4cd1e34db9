// A Qt box run modally over a window of the program. It lives on the heap,
// because the window it belongs to may go while the box runs (a second
// command, answered in a box opened over this one, ends the program) and
// takes its children with it: a box on the stack would then be freed twice.
#pragma once

#include <QPointer>

#include <utility>

namespace ui {

template <class Box> class OwnedBox {
public:
    template <class... Args> explicit OwnedBox(Args &&...args) : box_(new Box(std::forward<Args>(args)...)) {}
    ~OwnedBox() { delete box_.data(); }
    OwnedBox(const OwnedBox &) = delete;
    OwnedBox &operator=(const OwnedBox &) = delete;

    Box *operator->() const { return box_.data(); }
    Box &operator*() const { return *box_; }
    // False once the box has gone with the window it belonged to.
    explicit operator bool() const { return !box_.isNull(); }

private:
    QPointer<Box> box_;
};

} // namespace ui
