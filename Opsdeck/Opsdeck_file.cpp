// Run-list files on the Run sheet: Save, Load, the file named on the
// command line and the file of a '*chain' line.
#include "Opsdeck.h"
#include "OpsdeckPanels.h"
#include "ovx_file.h"

#include "panel/panel.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Copies the run list's lines in their list order, so a saved file holds them as shown.
std::vector<std::string> list_lines() {
    std::vector<std::string> lines;
    for (int i = 0, count = run_list_count(); i < count; ++i)
        lines.push_back(run_list_line(i));
    return lines;
}

// Without `append` the list is cleared first; either way the lines go in at the end, in file
// order.
void fill_list(const std::vector<std::string> &lines, bool append) {
    if (!append)
        ClearListCtrl(runPanel, RUN_LIST);
    for (const auto &line : lines)
        run_list_append(line.c_str());
}

bool choose_file(const char *title, int button, char *path) {
    // A cancelled dialog gives VAL_NO_FILE_SELECTED, and the caller then does nothing.
    int chosen = FileSelectPopup("", "*.ovx", "", title, button, 0, 0, 1, 1, path);
    return chosen != VAL_NO_FILE_SELECTED;
}

void save() {
    char path[MAX_PATHNAME_LEN] = "";
    if (!choose_file("Save File", VAL_SAVE_BUTTON, path))
        return;
    std::string error;
    // The writer's reason follows the path in the popup.
    if (!ovx_write(path, list_lines(), error)) {
        std::string message = std::string("The run list was not saved to ") + path + ":\n" + error + ".";
        MessagePopup("Save File", message.c_str());
    }
}

void load() {
    char path[MAX_PATHNAME_LEN] = "";
    if (!choose_file("Load File", VAL_LOAD_BUTTON, path))
        return;
    std::vector<std::string> lines;
    std::string error;
    if (!ovx_read(path, lines, error)) {
        run_list_not_loaded(path, error);
        return;
    }
    // Only a non-empty list is asked about: with 3 lines, Yes puts the file's lines after them and
    // No replaces them.
    bool append = run_list_count() > 0 && ConfirmPopup("Load Script", "Append to existing script?");
    fill_list(lines, append);
}

} // namespace

void run_list_not_loaded(const char *path, const std::string &why, const char *after) {
    std::string message = std::string("The run list was not loaded from ") + path + ":\n" + why + "." + after;
    MessagePopup("Load File", message.c_str());
}

bool load_run_list(const char *path, bool append, std::string &why) {
    std::vector<std::string> lines;
    // A failed read returns with the reason in `why` and leaves the list untouched.
    if (!ovx_read(path, lines, why))
        return false;
    fill_list(lines, append);
    return true;
}

// Mode 1 saves, 2 loads through a file dialog, and 3 loads auto_load_fname in place of the list;
// any other mode does nothing, and every mode returns 1.
int Ovrix_File(int mode) {
    std::string why;
    switch (mode) {
    case 1:
        save();
        break;
    case 2:
        load();
        break;
    case 3:
        if (!load_run_list(auto_load_fname.c_str(), false, why))
            run_list_not_loaded(auto_load_fname.c_str(), why);
        break;
    default:
        break;
    }
    return 1;
}
