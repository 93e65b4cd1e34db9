// The small vocabulary shared by every window of the suite: window handles,
// message numbers, colours, rectangles and the results of boxes and dialogs.
// The programs were written against these numbers, so they keep their values.
#pragma once

#include <climits>

#include <cstdint>

namespace ui {

// A window handle: pointer-sized, never reused within a process, and safe to
// keep after its window is gone (messages to it are then dropped).
using Handle = std::uintptr_t;
constexpr Handle kNoWindow = 0;

using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

// A colour as 0x00BBGGRR: red in the low byte.
using Color = std::uint32_t;
constexpr Color rgb(int r, int g, int b) {
    return Color(r & 0xFF) | Color(g & 0xFF) << 8 | Color(b & 0xFF) << 16;
}
constexpr int redOf(Color c) {
    return int(c & 0xFF);
}
constexpr int greenOf(Color c) {
    return int(c >> 8 & 0xFF);
}
constexpr int blueOf(Color c) {
    return int(c >> 16 & 0xFF);
}

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point &) const = default;
};

struct Size {
    int cx = 0;
    int cy = 0;
    bool operator==(const Size &) const = default;
};

// Left, top, right, bottom; right and bottom are outside the rectangle.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const Rect &) const = default;
    static Rect fromSize(int x, int y, int w, int h) { return {x, y, x + w, y + h}; }
};

// Message numbers that windows post and bind handlers to.
enum : std::uint32_t {
    WM_CLOSE = 0x0010,
    WM_COMMAND = 0x0111,
    WM_SYSCOMMAND = 0x0112,
    WM_TIMER = 0x0113,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_LBUTTONDBLCLK = 0x0203,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    WM_USER = 0x0400,
    WM_APP = 0x8000,
};

// System commands (the id of WM_SYSCOMMAND, compared after masking with 0xFFF0).
enum : std::uint32_t {
    SC_SIZE = 0xF000,
    SC_MOVE = 0xF010,
    SC_MINIMIZE = 0xF020,
    SC_MAXIMIZE = 0xF030,
    SC_CLOSE = 0xF060,
    SC_RESTORE = 0xF120,
};

// ShowWindow commands.
enum : int {
    SW_HIDE = 0,
    SW_SHOWNORMAL = 1,
    SW_SHOWMINIMIZED = 2,
    SW_SHOWMAXIMIZED = 3,
    SW_SHOWNOACTIVATE = 4,
    SW_SHOW = 5,
    SW_MINIMIZE = 6,
    SW_RESTORE = 9,
};

// A frame rectangle's left and top that leave the place to the system: the
// frame opens centred on the screen, at the rectangle's size.
inline constexpr int CW_USEDEFAULT = INT_MIN;

// Results of dialogs and message boxes; also the ids of the standard buttons.
enum : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7,
};

// Virtual-key codes of keys and accelerators: a character ('X') or one of these.
enum : unsigned {
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_F1 = 0x70,
    VK_F6 = 0x75,
};
enum : unsigned { ModShift = 1, ModCtrl = 2, ModAlt = 4 };

} // namespace ui
