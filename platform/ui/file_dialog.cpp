#include "ui/file_dialog.h"

#include "ui/application.h"
#include "ui/owned_box.h"
#include "ui/placement.h"
#include "ui/test_hooks.h"
#include "ui/text_area.h"
#include "ui/text_codec.h"
#include "ui/types.h"
#include "ui/window.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPointer>
#include <QShortcut>
#include <QStyle>

#include <climits>
#include <optional>

#include <sys/stat.h>

namespace ui {
namespace {

// The folder of the path last chosen in a box; empty: the working folder.
std::string &lastFolder() {
    static std::string folder;
    return folder;
}

std::string folderOf(const std::string &path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : slash == 0 ? "/" : path.substr(0, slash);
}

// What the box shows of a file it lists, from the file's name alone. Qt's own
// provider opens each listed file to read its head, on the thread that draws
// the box: one file whose read never returns (the kernel's log as /proc
// shows it to root, a file under another program's lease, one on a stalled
// network mount) would hold the box unpainted, and the program with it, for good.
class NameOnlyIcons : public QFileIconProvider {
public:
    QIcon icon(const QFileInfo &info) const override {
        // Folders, devices, pipes and sockets are told apart by their status alone.
        if (!info.isFile())
            return QFileIconProvider::icon(info);
        const QMimeType type = typeOf(info);
        for (const QString &name : {type.iconName(), type.genericIconName()})
            if (QIcon themed = name.isEmpty() ? QIcon() : QIcon::fromTheme(name); !themed.isNull())
                return themed;
        return QApplication::style()->standardIcon(info.isSymLink() ? QStyle::SP_FileLinkIcon
                                                                    : QStyle::SP_FileIcon);
    }
    QString type(const QFileInfo &info) const override {
        if (!info.isFile())
            return QFileIconProvider::type(info);
        const QMimeType type = typeOf(info);
        return type.comment().isEmpty() ? type.name() : type.comment();
    }

private:
    QMimeType typeOf(const QFileInfo &info) const {
        return types_.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    }
    QMimeDatabase types_;
};

// Moves `path` to the user's trash. Answers where the item is when it did
// not go there: `path`, or where it was left when it could not be put back.
// Qt, finding no trash folder it can use, takes the working folder for one:
// it makes "files" and "info" there, then either moves the item into
// "files" and answers true with that path, relative, or fails and leaves
// the folders. Such a move is undone, and what Qt made for it goes.
std::optional<QString> moveToTrash(const QString &path) {
    QDir here;
    const bool hadFiles = here.exists(QStringLiteral("files"));
    const bool hadInfo = here.exists(QStringLiteral("info"));
    QString inTrash;
    const bool moved = QFile::moveToTrash(path, &inTrash);
    if (moved && !QFileInfo(inTrash).isRelative())
        return std::nullopt;
    QString at = path;
    if (moved) {
        here.remove(QStringLiteral("info/") + QFileInfo(inTrash).fileName() + QStringLiteral(".trashinfo"));
        if (!here.rename(inTrash, path))
            at = QDir::cleanPath(here.absoluteFilePath(inTrash));
    }
    // Only what is empty goes: a "files" that holds the item stays with it.
    if (!hadFiles)
        here.rmdir(QStringLiteral("files"));
    if (!hadInfo)
        here.rmdir(QStringLiteral("info"));
    return at;
}

// Asks, over `box`, whether `name` goes to the trash; false also when the
// box went with its owner meanwhile.
bool confirmTrash(QFileDialog &box, const QString &name) {
    OwnedBox<CentredBox<QMessageBox>> confirm(QMessageBox::Warning, QFileDialog::tr("Delete"),
                                              QStringLiteral("Move '%1' to the trash?").arg(name),
                                              QMessageBox::Yes | QMessageBox::No, &box);
    confirm->setDefaultButton(QMessageBox::No);
    return confirm->exec() == QMessageBox::Yes && confirm;
}

// The box's Delete, the key in its lists and the entry of their context
// menu: what is selected goes to the user's trash, each item once the user
// has said yes, where it can be got back. Qt's own removes a file, or a
// folder with all it holds, for good at one mistyped key.
void trashSelected(QFileDialog &box) {
    // A read-only box changes nothing on disk, as Qt's own Delete keeps it.
    if (box.testOption(QFileDialog::ReadOnly))
        return;
    auto *list = box.findChild<QListView *>(QStringLiteral("listView"));
    if (!list || !list->selectionModel())
        return;
    // The paths first: the list changes as items go.
    QStringList paths;
    for (const QModelIndex &row : list->selectionModel()->selectedRows())
        if (row != list->rootIndex())
            paths << row.data(QFileSystemModel::FilePathRole).toString();
    QPointer<QFileDialog> alive(&box);
    for (const QString &path : paths) {
        const QString name = QFileInfo(path).fileName();
        if (!confirmTrash(box, name) || !alive)
            return;
        const std::optional<QString> left = moveToTrash(path);
        if (!left)
            continue;
        const QString said =
            *left == path
                ? QStringLiteral("'%1' could not be moved to the trash; it is where it was.").arg(name)
                : QStringLiteral("'%1' could not be moved to the trash, nor put back where it was; it is "
                                 "now '%2'.")
                      .arg(name, *left);
        OwnedBox<CentredBox<QMessageBox>> failed(QMessageBox::Warning, QFileDialog::tr("Delete"), said,
                                                 QMessageBox::Ok, &box);
        failed->exec();
        if (!alive)
            return;
    }
}

// Gives the box's Delete to trashSelected: the key in its lists (a shortcut
// of each) and the entry of their context menu, which Qt makes once with
// the box and puts into each menu it opens.
void deleteToTrash(QFileDialog &box) {
    const QList<QKeySequence> deleteKeys = QKeySequence::keyBindings(QKeySequence::Delete);
    for (QShortcut *shortcut : box.findChildren<QShortcut *>())
        if (deleteKeys.contains(shortcut->key())) {
            QObject::disconnect(shortcut, &QShortcut::activated, nullptr, nullptr);
            QObject::connect(shortcut, &QShortcut::activated, &box, [&box] { trashSelected(box); });
        }
    if (auto *entry = box.findChild<QAction *>(QStringLiteral("qt_delete_action"))) {
        QObject::disconnect(entry, &QAction::triggered, nullptr, nullptr);
        QObject::connect(entry, &QAction::triggered, &box, [&box] { trashSelected(box); });
    }
}

} // namespace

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

std::string FileDialog::completeName(const std::string &typed, const std::string &defaultExt,
                                     bool openFileDialog) {
    if (typed.empty() || defaultExt.empty())
        return typed;
    std::size_t slash = typed.find_last_of('/');
    std::string base = slash == std::string::npos ? typed : typed.substr(slash + 1);
    if (base.find('.') != std::string::npos)
        return typed;
    struct stat st {};
    if (openFileDialog && ::stat(typed.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
        return typed;
    return typed + "." + defaultExt;
}

FileDialog::BoxSettings FileDialog::boxSettings() const {
    BoxSettings settings;
    std::size_t slash = fileName_.find_last_of('/');
    if (slash != std::string::npos) {
        settings.folder = slash == 0 ? "/" : fileName_.substr(0, slash);
        settings.selectedName = fileName_.substr(slash + 1);
    } else {
        settings.folder = lastFolder();
        settings.selectedName = fileName_;
    }
    for (const FilterEntry &e : parseFilter(filter_)) {
        std::string patterns;
        std::size_t start = 0;
        while (start <= e.patterns.size()) {
            std::size_t semicolon = e.patterns.find(';', start);
            std::string pattern = e.patterns.substr(
                start, semicolon == std::string::npos ? std::string::npos : semicolon - start);
            if (!pattern.empty()) {
                if (!patterns.empty())
                    patterns += ' ';
                patterns += pattern == "*.*" ? std::string("*") : pattern;
            }
            if (semicolon == std::string::npos)
                break;
            start = semicolon + 1;
        }
        // The box shows what stands before the last parenthesis (the label
        // as the program gave it) and filters by what stands in it.
        settings.nameFilters.push_back(e.description + " (" + patterns + ")");
    }
    return settings;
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

std::optional<std::string> FileDialog::runBox() const {
    const BoxSettings settings = boxSettings();
    QStringList filters;
    for (const std::string &f : settings.nameFilters)
        filters << fromBytes(f);
    QWidget *owner = parent_ && parent_->widget() ? parent_->widget()->window() : nullptr;
    NameOnlyIcons icons;
    OwnedBox<CentredBox<QFileDialog>> box(owner, fromBytes(title_), fromBytes(settings.folder));
    // Qt's own box on every desktop: it shows the labels as given and
    // filters as set here.
    box->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails |
                    QFileDialog::DontConfirmOverwrite);
    // Once the box has its own widgets, and before it names a file: those of
    // the folder it opens in are described when its loop runs.
    box->setIconProvider(&icons);
    deleteToTrash(*box);
    box->setAcceptMode(open_ ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    box->setFileMode(open_ ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!filters.isEmpty())
        box->setNameFilters(filters);
    if (!settings.selectedName.empty())
        box->selectFile(fromBytes(settings.selectedName));
    // A name is one line, and no path is longer than the system takes: a
    // long clipboard pasted whole would cost seconds in the field's undo
    // steps and the box's completion, for a name no file can have.
    if (auto *name = box->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
        name->setMaxLength(PATH_MAX);
        followSingleLineRule(*name);
    }
    // A box gone with its owner returns Rejected from exec(), so no call below reaches it.
    if (box->exec() != QDialog::Accepted || box->selectedFiles().isEmpty())
        return std::nullopt;
    return toBytes(box->selectedFiles().constFirst());
}

int FileDialog::DoModal() {
    ensureEventLoop();
    std::optional<std::string> typed;
    if (hooks::fileDialog) {
        typed = hooks::fileDialog(*this);
    } else if (noDisplay()) {
        sayNotShown(open_ ? "Open" : "Save As", "choosing a file needs a display");
    } else {
        typed = runBox();
    }
    if (!typed || typed->empty())
        return IDCANCEL;
    path_ = completeName(*typed, defaultExt_, open_);
    lastFolder() = folderOf(path_);
    return IDOK;
}

} // namespace ui
