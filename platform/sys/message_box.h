// How plain code (links, ports, protocol cores) asks the user something
// without knowing of windows: the program installs a function that shows a
// real box (ui::ShowBox does); without one, a box answers its default, the
// choice that does least.
#pragma once

#include <functional>
#include <string>
#include <utility>

enum class BoxButtons { Ok, OkCancel, YesNo };
enum class BoxIcon { None, Error, Warning };
enum class BoxAnswer { Ok, Cancel, Yes, No };

using MessageBoxFn =
    std::function<BoxAnswer(const std::string &text, const std::string &caption, BoxButtons, BoxIcon)>;

class BoxHook {
public:
    void install(MessageBoxFn box) { box_ = std::move(box); }
    BoxAnswer ask(const std::string &text, const std::string &caption, BoxButtons buttons,
                  BoxIcon icon) const {
        if (box_)
            return box_(text, caption, buttons, icon);
        return buttons == BoxButtons::Ok      ? BoxAnswer::Ok
               : buttons == BoxButtons::YesNo ? BoxAnswer::No
                                              : BoxAnswer::Cancel;
    }

private:
    MessageBoxFn box_;
};
