/*
 * Lets the user drag the frame's splitter bar. Pressing the left button picks the drag mode from
 * the bar's orientation, records the grab offset, tells onDragStart and starts a 100 ms timer.
 * Each tick moves the bar to the clamped cursor position from ClientCursor. Releasing the button
 * stops the timer, sets the mode back to IDLE and passes the final clamped position to onDragEnd.
 */
#include "SlideBar.h"

#include "FrameLayout.h"
#include "ResourceIds.h"

#include "ui/menu.h"

#include <algorithm>

void CSlideBar::OnLButtonDown(ui::Point p) {
    m_Mode = m_Horizontal ? DRAG_HORIZONTAL : DRAG_VERTICAL;
    ui::Rect place = GetWindowRect();
    ui::Point screen = ui::GetCursorPos();
    // The offset is taken once per drag, and ClientCursor subtracts it from every later cursor
    // reading.
    m_ScreenOffset = {screen.x - (place.left + p.x), screen.y - (place.top + p.y)};
    if (onDragStart)
        onDragStart(m_Mode);
    SetTimer(IDT_SLIDEBAR, 100);
    ui::Button::OnLButtonDown(p);
}

ui::Point CSlideBar::ClientCursor() const {
    // Without a clientSize callback the size is zero, so the bar clamps to its lowest positions.
    ui::Size client = clientSize ? clientSize() : ui::Size{};
    ui::Point screen = ui::GetCursorPos();
    ui::Point at{screen.x - m_ScreenOffset.x, screen.y - m_ScreenOffset.y};
    if (m_Mode == DRAG_HORIZONTAL)
        return {0, std::clamp(at.y, kToolBand, std::max(kToolBand, client.cy - kBarBottomMargin))};
    return {std::clamp(at.x, 0, std::max(0, client.cx - kBarThickness)), kToolBand};
}

void CSlideBar::OnTimer(std::uintptr_t id) {
    // Ticks that arrive after the drag ended, and ticks from other timers, are ignored.
    if (id != IDT_SLIDEBAR || m_Mode == IDLE)
        return;
    ui::Point at = ClientCursor();
    ui::Rect place = GetWindowRect();
    MoveWindow(ui::Rect::fromSize(at.x, at.y, place.width(), place.height()));
}

void CSlideBar::OnLButtonUp(ui::Point p) {
    KillTimer(IDT_SLIDEBAR);
    if (m_Mode != IDLE) {
        ui::Point at = ClientCursor();
        // The mode is copied and reset before the callback runs, so onDragEnd already sees an idle
        // bar and any late timer tick does nothing.
        int mode = m_Mode;
        m_Mode = IDLE;
        if (onDragEnd)
            onDragEnd(mode, at);
    }
    ui::Button::OnLButtonUp(p);
}
