// Benchmark of the macro IDE against a baseline measured in the same run on
// the same machine: a 2,000-line macro download through the IDE's link and
// operations against the simulated controller, against the same exchanges
// done on a raw socket (the ratio of the medians should stay at or below
// 1.3). The terminal has a benchmark of its own (ide_terminal_bench).
#include "ComPort.h"
#include "IdeView.h"
#include "MacroOperations.h"

#include "measure.h"
#include "net/socket.h"
#include "sim/simulator.h"
#include "sys/sys.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Wall time since `start` on the steady clock, in seconds as a double.
double seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

constexpr int kLines = 2000;
// Each run does one raw and one IDE download. With 5 values, `bench::Median` takes index 0.5 × 4 =
// 2, the third sorted time.
constexpr int kRuns = 5;

std::string macroText() {
    std::string text;
    for (int i = 0; i < kLines; ++i)
        text += std::to_string(i + 1) + " PRINT \"LINE " + std::to_string(i) + "\"\n";
    return text;
}

// Just enough of the windows for a download: one marked row, the editor's text.
class BenchView : public IdeView {
public:
    std::string text;
    void TermPrint(uint32_t, const std::string &) override {}
    void FocusTerminalEnd() override {}
    // Reports the box on stderr and answers Ok, so a download that raises one carries on instead
    // of stopping.
    BoxAnswer ShowBox(const std::string &t, const std::string &c, BoxButtons, BoxIcon) override {
        std::fprintf(stderr, "unexpected box %s: %s\n", c.c_str(), t.c_str());
        return BoxAnswer::Ok;
    }
    void ClearList() override {}
    void AddMacroRow(const MacroRow &) override {}
    int RowCount() override { return 1; }
    int GetSelectedRow() override { return 0; }
    int SelectionMark() override { return 0; }
    void SelectRow(int) override {}
    std::string GetMacroName(int) override { return "BENCH"; }
    int GetMacroSize(int) override { return 1 << 20; }
    int GetMacroInSize(int) override { return 1 << 20; }
    int GetMacroLabels(int) override { return 0; }
    void SetListCaption(const std::string &) override {}
    std::string EditorText() override { return text; }
    void ClearEditor() override {}
    void AppendEditor(const std::string &) override {}
    void EnableRxTimer(bool) override {}
    void SetCursorType(int) override {}
    void SetInterfacePane(const std::string &) override {}
    void UpdatePortPane() override {}
    void SetCommCommands(bool, bool) override {}
    std::optional<std::string> FileDialog(bool, const std::string &, const std::string &,
                                          const std::string &) override {
        return std::nullopt;
    }
};

// The download's exchanges on a plain socket: NLOAD and its 200 ms wait for
// a refusal, each line and its byte count, MEND and its answer.
double rawDownload(uint16_t port, const std::string &text) {
    net::Socket s;
    if (s.connect(0x7F000001, port, 2000) != 0)
        return -1;
    char buffer[4096];
    // Reads until the prompt shows up in what this call received. It gives up silently on a
    // timeout or a closed socket, and any bytes after the prompt are dropped.
    auto expect = [&](const char *prompt) {
        std::string got;
        while (got.find(prompt) == std::string::npos) {
            long n = s.receive(buffer, sizeof buffer, 2000);
            if (n <= 0)
                return;
            got.append(buffer, static_cast<size_t>(n));
        }
    };
    std::string pending;
    // Returns one line with its '\n' and keeps the rest in `pending` for the next call. On a
    // timeout it returns and clears whatever is pending, which may be empty.
    auto line = [&](int ms) {
        size_t lf;
        while ((lf = pending.find('\n')) == std::string::npos) {
            long n = s.receive(buffer, sizeof buffer, ms);
            if (n <= 0)
                return std::exchange(pending, std::string());
            pending.append(buffer, static_cast<size_t>(n));
        }
        std::string got = pending.substr(0, lf + 1);
        pending.erase(0, lf + 1);
        return got;
    };
    expect("Login: ");
    s.send("admin\r\n", 7);
    expect("Password: ");
    s.send("wox\r\n", 5);
    // Drains what follows the login, so it is not taken as the answer to NLOAD.
    s.receive(buffer, sizeof buffer, 1000);

    // Timing starts after the login, as ideDownload starts its clock only after Open.
    Clock::time_point start = Clock::now();
    s.send("NLOAD BENCH\r", 12);
    // The answer is not checked; this only spends up to 200 ms waiting for it.
    line(200);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        std::string sent = text.substr(pos, end - pos) + "\r";
        pos = end + 1;
        s.send(sent.data(), sent.size());
        if (std::strtoul(line(1500).c_str(), nullptr, 10) != sent.size())
            return -1;
    }
    s.send("MEND\r", 5);
    line(1000);
    return seconds(start);
}

double ideDownload(const std::string &text) {
    CComPort link;
    BenchView view;
    view.text = text;
    MacroOperations ops(link, view);
    if (!link.Open())
        return -1;
    // Set to 8.4, the version the simulator is started with.
    ops.m_InterfaceVersion = 8.4;
    Clock::time_point start = Clock::now();
    // Timed as one call, so the figure covers only the work done before OnMacroDownload returns.
    ops.OnMacroDownload();
    return seconds(start);
}

void benchDownload() {
    // A settings folder per process, named after its pid, given through QIV_REGISTRY and removed
    // at the end.
    std::string root = std::filesystem::temp_directory_path() / ("qiv_ide_bench_" + std::to_string(getpid()));
    setenv("QIV_REGISTRY", root.c_str(), 1);
    sim::Simulator sim("v8.4");
    // Creates BENCH, the name BenchView reports for its only row, and removes the macros HOME and
    // SCAN.
    sim.edit([](sim::Controller &c) {
        c.macros.remove("HOME");
        c.macros.remove("SCAN");
        c.macros.create("BENCH", 0, 60000, 0);
    });
    uint16_t port = sim.serveTcp();
    // Saves a TCP/IP link to the simulator's loopback port before any link is opened.
    _IdeComStruct s = IdeComDefaults();
    s.Type = LINK_TCPIP;
    s.IPAddress = 0x7F000001;
    s.IPPort = port;
    SaveIdeComSettings(s);

    std::string text = macroText();
    std::vector<double> raw, ide;
    // Raw and IDE downloads alternate, so a drift in the machine's load weighs on both series
    // alike.
    for (int i = 0; i < kRuns; ++i) {
        raw.push_back(rawDownload(port, text));
        ide.push_back(ideDownload(text));
    }
    double ratio = bench::Median(ide) / bench::Median(raw);
    std::printf("ide_download: %d lines, raw median %.3f s, IDE median %.3f s, ratio %.2f (goal <= 1.3) %s\n",
                kLines, bench::Median(raw), bench::Median(ide), ratio, ratio <= 1.3 ? "ok" : "OVER");
    std::filesystem::remove_all(root);
}

} // namespace

int main() {
    benchDownload();
    return 0;
}
