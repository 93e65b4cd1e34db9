#include "Led.h"

#include "ui/canvas.h"
#include "ui/resources.h"

void CLed::LoadLed(uint32_t colour, uint32_t state, uint32_t offset) {
    LedBitmap();
    SetLed(colour, state, offset);
}

void CLed::SetLed(uint32_t colour, uint32_t state, uint32_t offset) {
    m_Colour = colour;
    m_State = state;
    m_Offset = offset;
    Invalidate();
}

bool CLed::OnPaint(ui::Canvas &canvas) {
    const ui::Image *bitmap = ui::findBitmap(LED_BITMAP);
    if (!bitmap)
        return true; // not loaded yet: nothing to show, and no erase either
    ui::Rect client = canvas.clientRect();
    ui::Point at{client.left, client.top};
    // A control too small for a cell shows its top-left part.
    if (client.width() >= LED_CELL && client.height() >= LED_CELL) {
        at.x += (client.width() - LED_CELL) / 2;
        at.y += (client.height() - LED_CELL) / 2;
    }
    int x = static_cast<int>(m_State) * LED_CELL;
    int y = static_cast<int>(m_Colour + m_Offset);
    canvas.drawImage(*bitmap, ui::Rect::fromSize(x, y, LED_CELL, LED_CELL), at, ui::rgb(255, 0, 255));
    return true;
}
