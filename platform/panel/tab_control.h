// The tab control made from a canvas: a row of tabs (the ui layer's tab
// control) above a page area that shows one sheet panel at a time.
#pragma once

#include <memory>
#include <string>
#include <vector>

class QStackedWidget;
class QWidget;

namespace ui {
class TabCtrl;
}

namespace panel {

class PanelControl;

class TabControl {
public:
    explicit TabControl(PanelControl &canvas);
    ~TabControl();

    int id() const { return id_; }
    PanelControl &canvas() const { return canvas_; }
    QWidget *pageArea() const;
    // Adds a tab for the sheet; the first becomes active.
    void addSheet(int sheet, const std::string &title);
    bool has(int sheet) const;
    // The active sheet's handle (0 when there is none).
    int active() const;
    int setActive(int sheet);
    int setDimmed(int sheet, bool dimmed);
    int dimmed(int sheet, bool &out) const;
    // Forgets a discarded sheet.
    void removeSheet(int sheet);

private:
    void show(int index);
    PanelControl &canvas_;
    int id_;
    std::unique_ptr<ui::TabCtrl> tabs_;
    QStackedWidget *pages_ = nullptr;
    std::vector<int> sheets_;
};

} // namespace panel
