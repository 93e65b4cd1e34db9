// Where the frame's five children go for a client size and the two
// splitter ratios.
#pragma once

#include "ui/types.h"

// The frame's client area lies between its toolbar and its status bar, so
// the panes start at its top and the terminal reaches its bottom.
inline constexpr int kToolBand = 0;
inline constexpr int kStatusBand = 0;
inline constexpr int kBarThickness = 4;
// How far the horizontal bar may go towards the bottom: it stays in view.
inline constexpr int kBarBottomMargin = kBarThickness;

struct PaneRects {
    int hSplit = 0;
    int vSplit = 0;
    ui::Rect list, editor, terminal, horBar, verBar;
};

inline PaneRects LayoutRects(int w, int h, int horBarRatio, int verBarRatio) {
    PaneRects r;
    r.hSplit = static_cast<int>(h * static_cast<double>(horBarRatio) / 100.0);
    r.vSplit = static_cast<int>(w * static_cast<double>(verBarRatio) / 100.0);
    r.list = ui::Rect::fromSize(0, kToolBand, r.vSplit, r.hSplit - kToolBand);
    r.editor = ui::Rect::fromSize(r.vSplit + kBarThickness, kToolBand, w - r.vSplit - kBarThickness,
                                  r.hSplit - kToolBand);
    r.terminal =
        ui::Rect::fromSize(0, r.hSplit + kBarThickness, w, h - r.hSplit - kBarThickness - kStatusBand);
    r.horBar = ui::Rect::fromSize(0, r.hSplit, w, kBarThickness);
    r.verBar = ui::Rect::fromSize(r.vSplit, kToolBand, kBarThickness, r.hSplit - kToolBand);
    return r;
}
