// The communication speed test of the transaction window: for the interface
// and every present idle module, the mean time of 20 ASCII lines, binary
// module commands and framed packets, each as a write that expects no answer
// and as a read that waits for it, written as a table into the window.
#pragma once

#include <cstdint>
#include <string>

class CQivCom;

// The transaction window as the test writes to it.
class SpeedTestView {
public:
    virtual ~SpeedTestView() = default;
    virtual uint32_t GetDisplayMode() const = 0;
    virtual void SetDisplayMode(uint32_t mode) = 0;
    // Appends `text` in `colour`, with no time stamp of its own.
    virtual void InsertText(uint32_t colour, const std::string &text) = 0;
    // Shows what was written at once: the test keeps the thread busy.
    virtual void Repaint() = 0;
};

namespace SpeedTestColour {
inline constexpr uint32_t Purple = 0x800080;
inline constexpr uint32_t Maroon = 0x000080;
} // namespace SpeedTestColour

// Runs the whole test on the caller's thread; returns when the table is done.
void RunSpeedTest(CQivCom &com, SpeedTestView &view);
