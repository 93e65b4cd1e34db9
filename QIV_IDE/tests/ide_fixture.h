// What the IDE's tests share: a private registry root and USB folder, a
// simulated controller reached over TCP, a pseudo-terminal or the USB
// socket, and a recording stand-in for the windows where a test drives the
// macro operations without them.
#pragma once

#include "ComPort.h"
#include "IdeView.h"
#include "MacroOperations.h"

#include "sim/simulator.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline std::string readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

enum class Transport { Tcp, Pty, Usb };

// A fault of the simulator on the command lines that start with `line`.
inline sim::Fault lineFault(sim::FaultKind kind, const std::string &line, int code = -1, int bytes = -1) {
    sim::Fault f = sim::Fault::onLine(kind, line);
    f.code = code;
    f.bytes = bytes;
    return f;
}

// The reply to the command lines that start with `line`, replaced by `text`;
// the command still runs.
inline sim::Fault replyFault(const std::string &line, const std::string &text) {
    sim::Fault f = sim::Fault::onLine(sim::FaultKind::Replace, line);
    f.text = text;
    return f;
}

inline const char *transportName(Transport t) {
    return t == Transport::Tcp ? "Tcp" : t == Transport::Pty ? "Pty" : "Usb";
}

// A simulator and the stored link settings that reach it.
class SimFixture {
public:
    explicit SimFixture(const std::string &profile = "v8.4", Transport transport = Transport::Tcp)
        : sim(profile), transport_(transport) {
        setenv("QIV_REGISTRY", (dir.path() + "/registry").c_str(), 1);
        setenv("QIV_USB_DIR", (dir.path() + "/usb").c_str(), 1);
        std::filesystem::create_directories(dir.path() + "/usb");
        _IdeComStruct s = IdeComDefaults();
        s.RxTimeOut = 2000;
        s.TxTimeOut = 2000;
        switch (transport) {
        case Transport::Tcp:
            s.Type = LINK_TCPIP;
            s.IPAddress = 0x7F000001;
            s.IPPort = sim.serveTcp();
            break;
        case Transport::Pty:
            s.Type = LINK_RS232;
            s.RS232Port = 1;
            setenv("QIV_COM1", sim.servePty(9600).c_str(), 1);
            break;
        case Transport::Usb:
            s.Type = LINK_USB;
            sim.serveUsb(dir.path() + "/usb");
            break;
        }
        SaveIdeComSettings(s);
    }

    TempFolder dir{"qiv-ide"};
    sim::Simulator sim;

    // The command lines the controller received, in order.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const auto &e : sim.transcript())
            if (e.kind == sim::EntryKind::Line)
                out.push_back(e.text);
        return out;
    }
    bool received(const std::string &line) const {
        for (const auto &l : lines())
            if (l == line)
                return true;
        return false;
    }

private:
    Transport transport_;
};

// Records what the operations show; answers boxes and file dialogs from a
// queue (a box without an answer gets OK, or No for Yes/No).
class RecordingView : public IdeView {
public:
    struct Box {
        std::string text, caption;
        BoxButtons buttons;
        BoxIcon icon;
    };
    struct Row {
        MacroRow row;
    };

    std::string terminal;
    std::vector<std::pair<uint32_t, std::string>> prints;
    std::vector<Box> boxes;
    std::deque<BoxAnswer> answers;
    std::deque<std::optional<std::string>> files;
    std::vector<std::string> dialogs; // default extension and filter of each file dialog
    std::vector<MacroRow> rows;
    int mark = -1;
    std::string caption = "Macro Directory";
    std::string editor;
    bool timerOn = true;
    int timerOffCount = 0;
    std::string interfacePane;
    int portPaneUpdates = 0;
    bool openEnabled = true, closeEnabled = true;

    void TermPrint(uint32_t colour, const std::string &text) override {
        terminal += text;
        prints.emplace_back(colour, text);
    }
    void FocusTerminalEnd() override {}
    BoxAnswer ShowBox(const std::string &text, const std::string &cap, BoxButtons buttons,
                      BoxIcon icon) override {
        boxes.push_back({text, cap, buttons, icon});
        if (!answers.empty()) {
            BoxAnswer a = answers.front();
            answers.pop_front();
            return a;
        }
        return buttons == BoxButtons::YesNo ? BoxAnswer::No : BoxAnswer::Ok;
    }
    void ClearList() override {
        rows.clear();
        mark = -1; // as the list, which loses its highlight with its rows
    }
    void AddMacroRow(const MacroRow &row) override { rows.push_back(row); }
    int RowCount() override { return static_cast<int>(rows.size()); }
    int GetSelectedRow() override {
        if (mark < 0)
            ShowBox("Please select a macro from the directory list\nbefore using this command.", "Warning",
                    BoxButtons::Ok, BoxIcon::None);
        return mark;
    }
    int SelectionMark() override { return mark; }
    void SelectRow(int row) override { mark = row; }
    std::string GetMacroName(int row) override { return rows.at(static_cast<size_t>(row)).name; }
    int GetMacroSize(int row) override { return static_cast<int>(rows.at(static_cast<size_t>(row)).size); }
    int GetMacroInSize(int row) override {
        return static_cast<int>(rows.at(static_cast<size_t>(row)).inSize);
    }
    int GetMacroLabels(int row) override {
        return static_cast<int>(rows.at(static_cast<size_t>(row)).labels);
    }
    void SetListCaption(const std::string &c) override { caption = c; }
    std::string EditorText() override { return editor; }
    void ClearEditor() override { editor.clear(); }
    void AppendEditor(const std::string &text) override { editor += text; }
    void EnableRxTimer(bool on) override {
        timerOn = on;
        timerOffCount += on ? 0 : 1;
    }
    void SetCursorType(int) override {}
    void SetInterfacePane(const std::string &text) override { interfacePane = text; }
    void UpdatePortPane() override { ++portPaneUpdates; }
    void SetCommCommands(bool open, bool close) override {
        openEnabled = open;
        closeEnabled = close;
    }
    std::optional<std::string> FileDialog(bool, const std::string &defaultExt, const std::string &,
                                          const std::string &filter) override {
        dialogs.push_back(defaultExt + " " + filter);
        if (files.empty())
            return std::nullopt;
        auto f = files.front();
        files.pop_front();
        return f;
    }

    int rowNamed(const std::string &name) const {
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].name == name)
                return static_cast<int>(i);
        return -1;
    }
};

// The macro operations on a link to the simulated controller, with the
// windows replaced by a recorder.
struct Ops {
    explicit Ops(const std::string &profile = "v8.4", Transport t = Transport::Tcp) : f(profile, t) {
        link.SetMessageBox([this](const std::string &text, const std::string &caption, BoxButtons b,
                                  BoxIcon i) { return view.ShowBox(text, caption, b, i); });
    }
    // Opens the link and lists the directory, marking `name` when given.
    void openAndList(const std::string &name = {}) {
        ops.OnCommOpen();
        ASSERT_TRUE(link.IsOpen());
        ops.OnMacroRefresh();
        if (!name.empty()) {
            view.mark = view.rowNamed(name);
            ASSERT_GE(view.mark, 0) << name;
        }
    }
    std::vector<std::string> macroLines(const std::string &name) {
        return f.sim.edit([&](sim::Controller &c) {
            sim::Macro *m = c.macros.find(name);
            return m ? m->lines : std::vector<std::string>{"<missing>"};
        });
    }
    std::string boxTexts() const {
        std::string out;
        for (const auto &b : view.boxes)
            out += b.caption + ": " + b.text + "\n";
        return out;
    }

    SimFixture f;
    RecordingView view;
    CComPort link;
    MacroOperations ops{link, view};
};
