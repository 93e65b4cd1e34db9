// The file open and save dialogs, with the Windows filter string form
// "Desc (*.x)|*.x|All Files (*.*)|*.*||".
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ui {

class Window;

class FileDialog {
public:
    // `defaultExt` (without the dot) is appended when the user types a name
    // without an extension; `fileName` is the initial name.
    FileDialog(bool openFileDialog, std::string defaultExt = {}, std::string fileName = {},
               std::string filter = {}, Window *parent = nullptr);

    void setTitle(std::string title) { title_ = std::move(title); }
    // IDOK or IDCANCEL.
    int DoModal();

    std::string GetPathName() const { return path_; }
    std::string GetFileName() const;
    std::string GetFileExt() const;

    bool isOpen() const { return open_; }
    const std::string &title() const { return title_; }
    const std::string &defaultExt() const { return defaultExt_; }
    const std::string &initialName() const { return fileName_; }
    const std::string &filter() const { return filter_; }

    struct FilterEntry {
        std::string description;
        std::string patterns; // "*.x" or "*.x;*.y"
    };
    // The filter string as pairs; a malformed string gives what it can.
    static std::vector<FilterEntry> parseFilter(const std::string &filter);
    // The path the dialog returns for what the user typed: the default
    // extension appended when the name has none (in an open box, unless a
    // file of that very name exists).
    static std::string completeName(const std::string &typed, const std::string &defaultExt,
                                    bool openFileDialog = false);

    // What the box is set up with. It opens in the folder of the initial
    // name, or, for a bare name, in the folder of the path last chosen in any
    // box of the program (the working folder before the first), with the
    // name selected. The filters keep the program's labels; "*.*" lists
    // every file, with a dot in its name or not.
    struct BoxSettings {
        std::string folder;
        std::string selectedName;
        std::vector<std::string> nameFilters; // "Label (patterns)" with the label as given
    };
    BoxSettings boxSettings() const;

private:
    // Runs Qt's box; what the user accepted, or nothing.
    std::optional<std::string> runBox() const;

    bool open_;
    std::string defaultExt_;
    std::string fileName_;
    std::string filter_;
    std::string title_;
    Window *parent_;
    std::string path_;
};

} // namespace ui
