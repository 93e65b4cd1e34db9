// Where the test driver answers the popups that the ui layer's message box
// does not cover: the generic popup with up to three buttons and an input
// field, and the prompt. Unset means the real dialog.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace panel::hooks {

struct PopupRequest {
    std::string title;
    std::string message;
    std::vector<std::string> buttons; // 1 to 3, in order
    bool input = false;               // with an input field
    int maxLength = 0;                // of the input
    int enterButton = 0;              // 1-based; 0 none
    int escapeButton = 0;
};

struct PopupAnswer {
    int button = 0; // 1-based
    std::string text;
};

extern std::function<PopupAnswer(const PopupRequest &)> popup;

} // namespace panel::hooks
