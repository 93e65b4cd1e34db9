// Message boxes: text, caption, buttons and icon; the result is the id of
// the button pressed. Texts are Windows-1252 bytes.
#pragma once

#include "sys/message_box.h"

#include <cstdint>
#include <string>

namespace ui {

class Window;

enum : std::uint32_t {
    MB_OK = 0x00,
    MB_OKCANCEL = 0x01,
    MB_YESNOCANCEL = 0x03,
    MB_YESNO = 0x04,
    MB_ICONERROR = 0x10, // also the stop and hand icon
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30, // also the exclamation icon
    MB_ICONINFORMATION = 0x40,
    MB_TYPEMASK = 0x0F,
    MB_ICONMASK = 0xF0,
};
constexpr std::uint32_t MB_ICONSTOP = MB_ICONERROR;
constexpr std::uint32_t MB_ICONHAND = MB_ICONERROR;
constexpr std::uint32_t MB_ICONEXCLAMATION = MB_ICONWARNING;
constexpr std::uint32_t MB_ICONASTERISK = MB_ICONINFORMATION;

// Shows a modal box and returns IDOK, IDCANCEL, IDYES or IDNO. `owner` may be
// null; an empty caption shows the application's name. Window timers keep
// firing while it is open.
int MessageBox(Window *owner, const std::string &text, const std::string &caption = {},
               std::uint32_t type = MB_OK);
// The button of a box that nobody answers: the choice that does least.
int dismissalOf(std::uint32_t type);
// The box that plain code asks for through a BoxHook, shown over `owner`.
BoxAnswer ShowBox(Window *owner, const std::string &text, const std::string &caption, BoxButtons buttons,
                  BoxIcon icon);
// The class library's box: no owner, the application's name as caption.
int AfxMessageBox(const std::string &text, std::uint32_t type = MB_OK);

} // namespace ui
