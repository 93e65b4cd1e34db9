// A splitter bar of the frame: dragged with the left button, it follows the
// cursor every 100 ms and sets the splitter ratio where it is released.
#pragma once

#include "ui/controls.h"

#include <functional>

class CSlideBar : public ui::Button {
public:
    enum Mode { IDLE = 0, DRAG_HORIZONTAL = 1, DRAG_VERTICAL = 2 };

    // The frame's client size, the bar's place in it, and what to do when
    // the drag ends (with the clamped client position).
    std::function<ui::Size()> clientSize;
    std::function<void(int mode)> onDragStart;
    std::function<void(int mode, ui::Point client)> onDragEnd;
    bool m_Horizontal = false;

    void OnLButtonDown(ui::Point p) override;
    void OnLButtonUp(ui::Point p) override;
    void OnTimer(std::uintptr_t id) override;

    int m_Mode = IDLE;

private:
    // The cursor in the frame's client coordinates, clamped to the bar's range.
    ui::Point ClientCursor() const;
    // Screen position minus client position, taken when the drag starts.
    ui::Point m_ScreenOffset{};
};
