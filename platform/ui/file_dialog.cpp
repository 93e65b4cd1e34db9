#include "ui/file_dialog.h"

#include "ui/application.h"
#include "ui/test_hooks.h"
#include "ui/text_codec.h"
#include "ui/types.h"
#include "ui/window.h"

#include <QFileDialog>

namespace ui {

FileDialog::FileDialog(bool openFileDialog, std::string defaultExt, std::string fileName, std::string filter,
                       Window *parent)
    : open_(openFileDialog), defaultExt_(std::move(defaultExt)), fileName_(std::move(fileName)),
      filter_(std::move(filter)), title_(openFileDialog ? "Open" : "Save As"), parent_(parent) {}

std::vector<FileDialog::FilterEntry> FileDialog::parseFilter(const std::string &filter) {
    std::vector<FilterEntry> entries;
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= filter.size()) {
        std::size_t bar = filter.find('|', start);
        parts.push_back(filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    // Pairs up to the first empty description (the closing "||").
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty())
            break;
        entries.push_back({parts[i], parts[i + 1]});
    }
    return entries;
}

std::string FileDialog::completeName(const std::string &typed, const std::string &defaultExt) {
    if (typed.empty() || defaultExt.empty())
        return typed;
    std::size_t slash = typed.find_last_of('/');
    std::string base = slash == std::string::npos ? typed : typed.substr(slash + 1);
    if (base.find('.') != std::string::npos)
        return typed;
    return typed + "." + defaultExt;
}

std::string FileDialog::GetFileName() const {
    std::size_t slash = path_.find_last_of('/');
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

std::string FileDialog::GetFileExt() const {
    std::string name = GetFileName();
    std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

int FileDialog::DoModal() {
    ensureEventLoop();
    std::optional<std::string> typed;
    if (hooks::fileDialog) {
        typed = hooks::fileDialog(*this);
    } else if (noDisplay()) {
        sayNotShown(open_ ? "Open" : "Save As", "choosing a file needs a display");
    } else {
        QString filters;
        for (const FilterEntry &e : parseFilter(filter_)) {
            QString patterns = fromBytes(e.patterns);
            patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
            if (!filters.isEmpty())
                filters += QStringLiteral(";;");
            filters += fromBytes(e.description) + QStringLiteral(" (") + patterns + QStringLiteral(")");
        }
        QWidget *owner = parent_ && parent_->widget() ? parent_->widget()->window() : nullptr;
        QString chosen =
            open_ ? QFileDialog::getOpenFileName(owner, fromBytes(title_), fromBytes(fileName_), filters)
                  : QFileDialog::getSaveFileName(owner, fromBytes(title_), fromBytes(fileName_), filters,
                                                 nullptr, QFileDialog::DontConfirmOverwrite);
        if (!chosen.isEmpty())
            typed = toBytes(chosen);
    }
    if (!typed || typed->empty())
        return IDCANCEL;
    path_ = completeName(*typed, defaultExt_);
    return IDOK;
}

} // namespace ui
