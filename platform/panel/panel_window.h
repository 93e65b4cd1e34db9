// A panel: a window built from a panel description, holding its controls in
// a grid that sizes itself from the font. Top-level panels are windows
// without a close button (a panel ends only when the program discards it);
// sheets of a tab control live inside their tab control's page.
#pragma once

#include "panel/control_base.h"
#include "panel/panel_file.h"

#include <ui/window.h>

#include <memory>
#include <unordered_map>
#include <vector>

class QGridLayout;

namespace panel {

class TabControl;

class Panel : public ui::Window {
public:
    // Builds the panel's window and controls: inside `container` (a tab
    // control's page area), or else as a window of its own, kept above
    // `owner` when there is one.
    Panel(const PanelDef &def, const std::string &fileName, QWidget *container, QWidget *owner,
          int parentHandle);
    ~Panel() override;

    int handle() const { return handle_; }
    void setHandle(int handle) { handle_ = handle; }
    int parentHandle() const { return parentHandle_; }
    int panelId() const { return id_; }
    const std::string &fileName() const { return fileName_; }

    PanelControl *control(int id) const;
    const std::vector<std::unique_ptr<PanelControl>> &controls() const { return controls_; }

    int setAttribute(int attribute, const Value &v);
    int getAttribute(int attribute, Value &v) const;

    // The tab controls made from this panel's canvases.
    std::vector<std::unique_ptr<TabControl>> tabs;
    TabControl *tab(int id) const;

    bool popup = false;  // installed with InstallPopup
    bool placed = false; // its window has had its first place
    void OnClose() override {}

private:
    int handle_ = 0;
    int parentHandle_ = 0;
    int id_ = 0;
    std::string fileName_;
    QGridLayout *grid_ = nullptr;
    std::vector<std::unique_ptr<PanelControl>> controls_;
    std::unordered_map<int, PanelControl *> byId_;
};

} // namespace panel
