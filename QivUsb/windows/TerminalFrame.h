// The main frame: a menu bar over a terminal that fills the client area. It
// reads its settings when made and writes them back when destroyed; its
// receive timer polls the device while one is open.
#pragma once

#include "CrLfAcrossSlices.h"
#include "TerminalEdit.h"
#include "TerminalSettings.h"
#include "UsbDevice.h"

#include "ui/frame.h"

#include <string>

class CTerminalFrame : public ui::Frame, public UsbDeviceHost {
public:
    // The most received bytes a receive tick shows.
    static constexpr uint32_t kRxSliceBytes = 4096;

    // Reads the settings (defaults where the key is not available).
    CTerminalFrame();
    ~CTerminalFrame() override;

    // Makes the window at the stored place, with the terminal and the title.
    bool CreateFrame();
    // Closes the device and stores the settings, then destroys the window.
    bool DestroyWindow() override;

    int OnCreate() override;
    void OnSize(int type, int cx, int cy) override;
    void OnActivate(bool active) override;
    void OnTimer(std::uintptr_t id) override;

    void OnOpenDevice();
    void OnCloseDevice();
    void OnClear();
    void OnDisplayNonPrint();
    void OnBinaryMode();
    void OnLfOnColon();
    void OnTimeStamp();
    void OnSoundOnBell();
    void OnDisplayAsciiTable();
    void OnBoldText();
    void OnReleaseNotes();
    void OnExit();

    // UsbDeviceHost
    void PrintMessage(const std::string &text) override;
    void FocusTerminal() override;
    void ShowDeviceOpen(bool open) override;
    bool StartRxTimer(uint32_t periodMs) override;
    void StopRxTimer() override;

    // "USB Terminal Program 2.4, " and the build's date and time.
    static std::string Title();

    TerminalSettings m_Settings;
    CTerminalEdit m_Terminal;
    CUsbDevice m_Device{this};

private:
    void ApplyFont();
    void ShowOptionChecks();
    // Flips a display option and its check mark.
    void Toggle(uint32_t &option, int commandId);

    CrLfAcrossSlices m_CrLf;
};
