// The terminal: what the controller sends in dark green, the program's
// messages in red, typed text in blue. Enter sends the line just ended. It
// keeps at most kTerminalMaxChars characters, dropping the oldest lines, and
// shows lines of at most kTerminalLineChars.
#pragma once

#include "TerminalPrint.h"

#include "ui/rich_edit.h"

#include <cstddef>
#include <string>

class CUsbDevice;

// The most characters of a typed line sent before its CR.
inline constexpr size_t kUsbLineMax = 1021;

inline constexpr ui::Color kMessageColor = ui::rgb(255, 0, 0);
inline constexpr ui::Color kReceivedColor = ui::rgb(0, 100, 0);
inline constexpr ui::Color kLocalColor = ui::rgb(0, 0, 0);
inline constexpr ui::Color kTypedColor = ui::rgb(0, 0, 255);
inline constexpr ui::Color kBoldColor = ui::rgb(128, 0, 128);

class CTerminalEdit : public ui::RichEdit {
public:
    // Each inserts at the caret, replacing any selection.
    void PrintMessage(const std::string &text);
    // With a time stamp first while time stamps are on.
    void PrintReceived(const std::string &text);
    void PrintLocal(const std::string &text);
    void PrintTimeStamp();
    void SetColor(ui::Color color);

    void OnChar(unsigned ch) override;
    void OnKeyDown(unsigned virtualKey) override;
    std::string OnPaste(const std::string &text) override;

    // Mirrors the frame's DisplayTS.
    bool m_TimeStamp = false;
    // Where Enter sends the line; absent, lines go nowhere.
    CUsbDevice *m_Device = nullptr;

private:
    void Print(ui::Color color, const std::string &text);
    void SendLineJustEnded();
};
