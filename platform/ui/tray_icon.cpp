/*
 * Keeps tray icon state per (window, id) in a process-wide table and mirrors it onto a Qt tray
 * icon when the desktop has a tray. Shell_NotifyIcon adds, modifies or deletes entries, copying
 * only the fields its flags name, then calls show. show creates the Qt icon on first use and wires
 * its activation to post the entry's callback message. trayIcon reads the kept state back, so it
 * answers the same with or without a tray.
 */
#include "ui/tray_icon.h"

#include "ui/application.h"
#include "ui/qt_convert.h"
#include "ui/text_codec.h"
#include "ui/window.h"

#include <QSystemTrayIcon>
#include <map>
#include <memory>

namespace ui {
namespace {

struct Entry {
    TrayState state;
    std::unique_ptr<QSystemTrayIcon> icon; // only where the desktop has a tray
};

std::map<std::pair<Handle, std::uint32_t>, Entry> &entries() {
    // Never destroyed: a library may remove its icon while the process exits.
    static auto *table = new std::map<std::pair<Handle, std::uint32_t>, Entry>;
    return *table;
}

void show(Entry &entry, Handle window, std::uint32_t id) {
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    if (!entry.icon) {
        entry.icon = std::make_unique<QSystemTrayIcon>();
        QObject::connect(entry.icon.get(), &QSystemTrayIcon::activated, entry.icon.get(),
                         [window, id](QSystemTrayIcon::ActivationReason reason) {
                             // The entry is looked up at each activation, so a callback message
                             // changed by NIM_MODIFY takes effect; a missing entry posts nothing.
                             auto it = entries().find({window, id});
                             if (it == entries().end())
                                 return;
                             // Every reason other than the context request, such as a click,
                             // double click or middle click, is reported as a left press.
                             LParam mouse =
                                 reason == QSystemTrayIcon::Context ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
                             PostMessage(window, it->second.state.callbackMessage, id, mouse);
                         });
    }
    // Icon and tip are applied again on each add or modify, even when the flags changed neither.
    entry.icon->setIcon(toQIcon(entry.state.iconId));
    entry.icon->setToolTip(fromBytes(entry.state.tip));
    entry.icon->show();
}

} // namespace

bool Shell_NotifyIcon(std::uint32_t message, const NotifyIconData &data) {
    auto key = std::make_pair(data.window, data.id);
    auto it = entries().find(key);
    switch (message) {
    case NIM_ADD: {
        if (it != entries().end())
            return false;
        ensureEventLoop();
        // The entry starts in the default state; present is set so trayIcon can tell an added icon
        // from the default state returned for an unknown one.
        Entry &entry = entries()[key];
        entry.state.present = true;
        if (data.flags & NIF_MESSAGE)
            entry.state.callbackMessage = data.callbackMessage;
        if (data.flags & NIF_ICON)
            entry.state.iconId = data.iconId;
        if (data.flags & NIF_TIP)
            entry.state.tip = data.tip;
        show(entry, data.window, data.id);
        return true;
    }
    case NIM_MODIFY:
        if (it == entries().end())
            return false;
        if (data.flags & NIF_MESSAGE)
            it->second.state.callbackMessage = data.callbackMessage;
        if (data.flags & NIF_ICON)
            it->second.state.iconId = data.iconId;
        if (data.flags & NIF_TIP)
            it->second.state.tip = data.tip;
        show(it->second, data.window, data.id);
        return true;
    case NIM_DELETE:
        if (it == entries().end())
            return false;
        // Erasing destroys the Qt icon with its connection, which takes it off the tray.
        entries().erase(it);
        return true;
    default:
        return false;
    }
}

// A copy of the state; an unknown pair gives the default state with present false.
TrayState trayIcon(Handle window, std::uint32_t id) {
    auto it = entries().find({window, id});
    return it == entries().end() ? TrayState{} : it->second.state;
}

} // namespace ui
