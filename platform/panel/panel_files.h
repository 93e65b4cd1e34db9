// Finding and loading panel files: by name without regard to case, next to
// the executable or in the folders added here (a program's data folder in
// the source tree, for its tests).
#pragma once

#include <string>

class QWidget;

namespace panel {

void addPanelFolder(const std::string &folder);
// The path of the panel file, or empty.
std::string findPanelFile(const std::string &name);

// Loads panel `panelId` of `fileName`: inside `container` when given, else
// as a window above `owner`. Returns the handle or a negative code, with
// the detailed message in core().lastError.
int loadPanel(int parentHandle, QWidget *container, QWidget *owner, const std::string &fileName, int panelId);

} // namespace panel
