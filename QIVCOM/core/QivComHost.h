// What the link core needs of the library's windows. The core knows no
// widgets: the windows part implements these interfaces and hands them to
// the communication object, and either may be absent (a core built alone,
// or the transaction window closed).
#pragma once

#include "sys/message_box.h"

#include <cstdint>
#include <string>

// Log colours as COLORREF values (0x00BBGGRR).
namespace LogColour {
inline constexpr uint32_t Red = 0x0000FF;
inline constexpr uint32_t Blue = 0xFF0000;
inline constexpr uint32_t Navy = 0x800000;
inline constexpr uint32_t Green = 0x008000;
inline constexpr uint32_t Grey = 0x808080;
inline constexpr uint32_t Purple = 0x800080;
} // namespace LogColour

// Display mode bits of the transaction window.
namespace DisplayMode {
inline constexpr uint32_t Ascii = 1;
inline constexpr uint32_t Dec = 2;
inline constexpr uint32_t Hex = 4;
inline constexpr uint32_t Can = 8;
inline constexpr uint32_t Reports = 16;
inline constexpr uint32_t Default = Dec | Can | Reports;
} // namespace DisplayMode

// The transaction window as the core sees it.
class QivTerminal {
public:
    virtual ~QivTerminal() = default;
    // Appends a time-stamped text; callers end their lines themselves.
    virtual void LogText(uint32_t colour, const char *text) = 0;
    // Dumps sent or received bytes in the window's display mode.
    virtual void LogTransaction(uint32_t colour, const uint8_t *data, int length) = 0;
    virtual uint32_t GetDisplayMode() const = 0;
    virtual void SetDisplayMode(uint32_t mode) = 0;
    // Brings the window to the front with the focus.
    virtual void Show() = 0;
    // Destroys the window; it clears the core's pointer to it first.
    virtual void Destroy() = 0;
};

// The library's windows as the core calls them.
class QivComHost {
public:
    virtual ~QivComHost() = default;
    // A modal message box with an OK button.
    virtual void MessageBox(const std::string &text, const std::string &caption, BoxIcon icon) = 0;
    // Whether the hidden frame that carries the tray icon exists.
    virtual bool HasFrame() const = 0;
    virtual int SetTrayIcon(int state) = 0;
    // Destroys the hidden frame, with it the tray icon; it is not created again.
    virtual void DestroyFrame() = 0;
    // Creates and shows the transaction window.
    virtual QivTerminal *CreateTerminal() = 0;
    // Called now and then while a wait on the link holds the thread: draws
    // what waits to be drawn, and runs none of the program's handlers.
    virtual void PaintWhileWaiting() {}
};
