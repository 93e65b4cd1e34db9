// How the IDE's plain code asks the user something: the windows install a
// function that shows a real box; without one, boxes answer their default.
#pragma once

#include <functional>
#include <string>

enum class BoxButtons { Ok, OkCancel, YesNo };
enum class BoxIcon { None, Error };
enum class BoxAnswer { Ok, Cancel, Yes, No };

using MessageBoxFn =
    std::function<BoxAnswer(const std::string &text, const std::string &caption, BoxButtons, BoxIcon)>;
