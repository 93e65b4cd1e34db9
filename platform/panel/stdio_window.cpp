// The standard I/O window, where the programs' printf output goes, and the
// debug output of their traces.
#include "panel/core.h"
#include "panel/panel.h"
#include "panel/placement.h"
#include "panel/trace_text.h"

#include <ui/application.h>
#include <ui/text_codec.h>

#include <QFontDatabase>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPointer>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>

using panel::core;

namespace {

// The programs' traces, one per exchange with a controller: off unless the
// logging rules ask for them (QT_LOGGING_RULES="qiv.panel.debug=true"), so
// that they do not fill the shell that started the program.
Q_LOGGING_CATEGORY(debugOutput, "qiv.panel", QtInfoMsg)

std::string format(const char *fmt, va_list args) {
    if (!fmt)
        return {};
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n <= 0)
        return {};
    std::string out(std::size_t(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), fmt, args);
    out.resize(std::size_t(n));
    return out;
}

QPlainTextEdit *stdioWindow() {
    static QPointer<QPlainTextEdit> window;
    if (!window) {
        ui::ensureEventLoop();
        window = new QPlainTextEdit;
        window->setWindowTitle(QStringLiteral("Standard Input/Output"));
        window->setReadOnly(true);
        window->setMaximumBlockCount(STDIO_WINDOW_LINES);
        window->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        QFontMetrics m(window->font());
        window->resize(m.averageCharWidth() * 82, m.lineSpacing() * 25);
    }
    return window;
}

} // namespace

int StdioPrintf(const char *fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string text = format(fmt, args);
    va_end(args);
    if (text.empty())
        return 0;
    QPlainTextEdit *w = stdioWindow();
    w->moveCursor(QTextCursor::End);
    w->insertPlainText(ui::fromBytes(text));
    w->moveCursor(QTextCursor::End);
    // Each time it opens, it opens over the program's panels, as a popup.
    if (!w->isVisible()) {
        panel::placeAsPopup(*w);
        w->show();
    }
    if (core().stdioCapture)
        core().stdioCapture(text);
    return int(text.size());
}

void Cls(void) {
    stdioWindow()->clear();
}

int DebugPrintf(const char *fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string text = format(fmt, args);
    va_end(args);
    if (debugOutput().isDebugEnabled()) {
        // The message handler ends each message with its own line end. The
        // line ends of a command or reply inside a trace are shown escaped: a
        // raw CR would send the terminal's cursor back over the trace.
        std::string_view message(text);
        if (message.ends_with('\n'))
            message.remove_suffix(1);
        qCDebug(debugOutput).noquote() << ui::fromBytes(panel::traceText(message));
    }
    if (core().debugCapture)
        core().debugCapture(text);
    return int(text.size());
}
