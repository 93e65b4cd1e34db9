/*
 * Adapts the terminal window to the speed test's view, so the test writes its table into the
 * terminal's edit control while it runs on the caller's thread.
 */
#include "TerminalSpeedTest.h"

#include "CTerminal.h"
#include "SpeedTest.h"
#include "TerminalPrint.h"

#include <QWidget>

namespace {

class TerminalView : public SpeedTestView {
public:
    explicit TerminalView(CTerminal &terminal) : m_Terminal(terminal) {}
    uint32_t GetDisplayMode() const override { return m_Terminal.GetDisplayMode(); }
    void SetDisplayMode(uint32_t mode) override { m_Terminal.SetDisplayMode(mode); }
    void InsertText(uint32_t colour, const std::string &text) override {
        // When the terminal has no edit control, the text is dropped without notice.
        if (CTermEdit *edit = m_Terminal.Edit()) {
            edit->insertText(text, colour, ui::RichEdit::At::End);
            KeepTerminalBound(*edit);
        }
    }
    // Paints at once without dispatching messages: timers must not run
    // inside the test.
    void Repaint() override {
        if (CTermEdit *edit = m_Terminal.Edit(); edit && edit->widget())
            edit->widget()->repaint();
    }

private:
    CTerminal &m_Terminal;
};

} // namespace

void RunTerminalSpeedTest(CQivCom &com, CTerminal &terminal) {
    // The view only borrows the terminal and lives just for this call, which returns when the
    // table is done.
    TerminalView view(terminal);
    RunSpeedTest(com, view);
}
