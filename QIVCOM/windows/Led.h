// A small indicator: one 16 x 16 cell of the LED bitmap (2111), centred in
// the control, with the bitmap's magenta showing the background through.
// Rows pick the colour, columns the state; an offset of 64 selects the
// second set of the same four colours.
#pragma once

#include "ui/controls.h"

#include <cstdint>

namespace LedColour {
inline constexpr uint32_t Red = 0;
inline constexpr uint32_t Green = 16;
inline constexpr uint32_t Yellow = 32;
inline constexpr uint32_t Blue = 48;
} // namespace LedColour

namespace LedState {
inline constexpr uint32_t Lit = 0;
inline constexpr uint32_t Dark = 1;
inline constexpr uint32_t Grey = 2;
} // namespace LedState

inline constexpr int LED_BITMAP = 2111;
inline constexpr int LED_CELL = 16;

class CLed : public ui::Static {
public:
    // Makes sure the bitmap is there, then sets the cell.
    void LoadLed(uint32_t colour, uint32_t state, uint32_t offset = 0);
    void SetLed(uint32_t colour, uint32_t state, uint32_t offset = 0);
    bool OnPaint(ui::Canvas &canvas) override;

    uint32_t colour() const { return m_Colour; }
    uint32_t state() const { return m_State; }

private:
    uint32_t m_Colour = 0;
    uint32_t m_State = 0;
    uint32_t m_Offset = 0;
};

// The LED bitmap, registered under LED_BITMAP on first use.
const ui::Image &LedBitmap();
