// A 64 KiB firmware download to a module through the download dialog's
// timer-driven state machine, against the same number of write-and-echo
// packet exchanges made raw on the same transport and simulated controller,
// over a pseudo-terminal and over TCP/IP: the download through the library
// may take at most 1.15 times the raw exchanges. The same exchanges made
// through the library's packet calls, without the dialog, show how much of
// any gap is the library's own link handling.
#include "core/QivCom.h"
#include "controller_apart.h"
#include "idle_states.h"
#include "measure.h"
#include "net/socket.h"
#include "registry/registry.h"
#include "serial/port.h"
#include "sim/simulator.h"
#include "sys/sys.h"
#include "ui/list_controls.h"
#include "testing/ui/test_driver.h"
#include "windows/DownLoadDialog.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint32_t IMAGE_BYTES = 64 * 1024;
constexpr uint32_t WORDS = IMAGE_BYTES / 4;
constexpr uint8_t MODULE = 5;
constexpr double BOUND = 1.15;

using Clock = std::chrono::steady_clock;

// How long a download took: on the clock, and in processor time of this
// process (the simulated controller's thread included), which other load on
// the machine does not lengthen.
struct Span {
    double wall;
    double processor;
};

class Stopwatch {
public:
    Span elapsed() const {
        return {std::chrono::duration<double>(Clock::now() - start_).count(),
                bench::ProcessorSeconds() - processor_};
    }

private:
    Clock::time_point start_ = Clock::now();
    double processor_ = bench::ProcessorSeconds();
};

// An Intel HEX image of IMAGE_BYTES at address 0.
std::string WriteImage(const std::filesystem::path &folder) {
    std::string path = (folder / "bench_M60.hex").string();
    std::ofstream out(path);
    out << ":020000040000FA\n";
    char line[64];
    for (uint32_t address = 0; address < IMAGE_BYTES; address += 16) {
        if (address && (address & 0xFFFF) == 0) {
            unsigned segment = address >> 16;
            std::snprintf(line, sizeof line, ":02000004%04X%02X\n", segment,
                          (0x100 - ((6 + (segment >> 8) + (segment & 0xFF)) & 0xFF)) & 0xFF);
            out << line;
        }
        unsigned sum = 16 + ((address >> 8) & 0xFF) + (address & 0xFF);
        std::snprintf(line, sizeof line, ":10%04X00", address & 0xFFFF);
        out << line;
        for (unsigned i = 0; i < 16; ++i) {
            unsigned byte = (address + i * 7) & 0xFF;
            sum += byte;
            std::snprintf(line, sizeof line, "%02X", byte);
            out << line;
        }
        std::snprintf(line, sizeof line, "%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
        out << line;
    }
    out << ":00000001FF\n";
    return path;
}

void Store(const char *name, uint32_t value) {
    registry::Key key;
    if (!key.create(QIV_REGISTRY_KEY) || !key.setDWord(name, value)) {
        std::fprintf(stderr, "cannot store %s\n", name);
        std::exit(2);
    }
}

// The download through the dialog: seconds from the user's confirmation to
// the box that reports the download completed.
Span DialogDownload(const std::string &image) {
    CQivCom com;
    if (com.Open() == 0) {
        std::fprintf(stderr, "the library did not open the link\n");
        std::exit(3);
    }
    ui::test::Script script;
    CDownLoadDialog dialog(com);
    dialog.Create(nullptr, true);
    ui::test::setText(dialog, CFirmwareTransferDialog::IDC_FILE_NAME, image);
    auto *list = dialog.item<ui::ComboBox>(CFirmwareTransferDialog::IDC_MODULE_LIST);
    for (int i = 0; i < list->GetCount(); ++i)
        if (list->GetItemData(i) == MODULE)
            ui::test::choose(dialog, CFirmwareTransferDialog::IDC_MODULE_LIST, i);
    std::optional<Stopwatch> watch;
    std::optional<Span> span;
    script.answerBox([&](const ui::test::BoxRecord &box) {
        if (box.caption == "Confirm firmware download")
            watch.emplace();
        return ui::IDOK;
    });
    script.answerBox([&](const ui::test::BoxRecord &box) {
        if (watch && box.caption == "Completed")
            span = watch->elapsed();
        return ui::IDOK;
    });
    ui::test::click(dialog, CDownLoadDialog::IDC_DOWNLOAD);
    if (!ui::test::pumpUntil([&] { return dialog.State() == 0; }, 600000) || !span ||
        dialog.BytesDone() != IMAGE_BYTES) {
        std::fprintf(stderr, "the download did not complete\n");
        std::exit(4);
    }
    return *span;
}

std::vector<uint8_t> Packet(uint8_t command, uint16_t index, uint32_t data) {
    return {'#',
            MODULE,
            command,
            0,
            uint8_t(index),
            uint8_t(index >> 8),
            4,
            0,
            uint8_t(data),
            uint8_t(data >> 8),
            uint8_t(data >> 16),
            uint8_t(data >> 24),
            '\r'};
}

// One exchange of the download: a packet to the module and, when it is
// answered, the wait for its echo.
using Exchange = std::function<void(uint8_t command, uint16_t index, uint32_t data, bool answered)>;

// The dialog's words without the dialog: start, extended address, then one
// write-and-echo exchange per word, and the unanswered end.
Span DownloadSequence(const Exchange &exchange) {
    Stopwatch watch;
    exchange(40, 0xA5A5, 60, true);
    exchange(41, 0, 0, true);
    for (uint32_t word = 0; word < WORDS; ++word) {
        if (word && (word * 4 & 0xFFFF) == 0)
            exchange(41, 0, word * 4 & 0xFFFF0000u, true);
        exchange(42, static_cast<uint16_t>(word * 4), word, true);
    }
    exchange(47, 0, 1, false);
    return watch.elapsed();
}

// A client without the library: the serial and socket layers only.
struct RawLink {
    std::function<long(const void *, size_t)> send;
    std::function<long(void *, size_t)> receive; // what has come within a second

    Span Download() {
        return DownloadSequence([&](uint8_t command, uint16_t index, uint32_t data, bool answered) {
            std::vector<uint8_t> request = Packet(command, index, data);
            if (send(request.data(), request.size()) != static_cast<long>(request.size()))
                std::exit(5);
            uint8_t reply[13];
            for (size_t got = 0; answered && got < sizeof reply;) {
                long n = receive(reply + got, sizeof reply - got);
                if (n <= 0)
                    std::exit(6);
                got += static_cast<size_t>(n);
            }
        });
    }
};

// The same exchanges through the library's packet calls, without the
// dialog's state machine and timer around them.
Span LibraryDownload() {
    CQivCom com;
    if (com.Open() == 0)
        std::exit(3);
    return DownloadSequence([&](uint8_t command, uint16_t index, uint32_t data, bool answered) {
        uint32_t replyIndex = 0;
        int32_t echo = 0;
        if (com.SendCAN(MODULE, command, index, data) != 0 ||
            (answered && com.Wait4CAN(MODULE, command | 0x80, replyIndex, echo) != 0))
            std::exit(9);
    });
}

Span RawPtyDownload(const std::string &path) {
    serial::Port port;
    if (port.open(path) != 0 || port.configure({}) != 0)
        std::exit(7);
    port.setTimeouts(1000, 1000);
    // Wait, then read what has come: the fewest system calls an echo can
    // cost, as the socket's receive does.
    RawLink link{[&](const void *d, size_t n) { return port.write(d, n); },
                 [&](void *b, size_t n) {
                     return sys::waitReadable(port.fd(), 1000) == 1 ? port.readNow(b, n) : -1L;
                 }};
    return link.Download();
}

Span RawTcpDownload(uint16_t port) {
    net::Socket socket;
    if (socket.connect(0x7F000001, port, 2000) != 0)
        std::exit(7);
    auto waitFor = [&](const std::string &text) {
        std::string seen;
        char buffer[256];
        for (long n; seen.find(text) == std::string::npos; seen.append(buffer, static_cast<size_t>(n)))
            if ((n = socket.receive(buffer, sizeof buffer, 2000)) <= 0)
                std::exit(8);
    };
    waitFor("Login: ");
    socket.send("admin\r\n", 7);
    waitFor("Password: ");
    socket.send("wox\r\n", 5);
    waitFor("ready.\r\n");
    RawLink link{[&](const void *d, size_t n) { return socket.send(d, n); },
                 [&](void *b, size_t n) { return socket.receive(b, n, 1000); }};
    return link.Download();
}

// The three ways take turns, round by round in an order drawn afresh for
// each round (a fixed rotation let one way always follow the same other),
// and each round gives its own ratios: the figure is their median, with the
// lowest and highest, so that one scheduler hiccup on a shared machine
// decides nothing.
constexpr int ROUNDS = 31;

// "median (lowest..highest)" of the ratios.
std::string Spread(const std::vector<double> &ratios) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f (%.2f..%.2f)", bench::Median(ratios),
                  *std::min_element(ratios.begin(), ratios.end()),
                  *std::max_element(ratios.begin(), ratios.end()));
    return text;
}

bool Compare(const char *transport, const std::function<Span()> &dialog, const std::function<Span()> &raw) {
    const std::function<Span()> ways[] = {dialog, LibraryDownload, raw};
    std::vector<double> dialogRatios, libraryRatios, dialogProcessor, libraryProcessor, dialogTimes, rawTimes;
    std::mt19937 draw(1); // the same orders in every run
    for (int round = 0; round < ROUNDS; ++round) {
        Span spans[3];
        int order[] = {0, 1, 2};
        std::shuffle(std::begin(order), std::end(order), draw);
        for (int way : order)
            spans[way] = ways[way]();
        dialogTimes.push_back(spans[0].wall);
        rawTimes.push_back(spans[2].wall);
        dialogRatios.push_back(spans[0].wall / spans[2].wall);
        libraryRatios.push_back(spans[1].wall / spans[2].wall);
        dialogProcessor.push_back(spans[0].processor / spans[2].processor);
        libraryProcessor.push_back(spans[1].processor / spans[2].processor);
    }
    double ratio = bench::Median(dialogRatios);
    bool ok = ratio <= BOUND;
    std::printf(
        "%-4s download %.3f s, raw exchanges %.3f s: download/raw %s, bound %.2f, %s; library calls/raw %s\n"
        "     processor time: download/raw %s; library calls/raw %s\n",
        transport, bench::Median(dialogTimes), bench::Median(rawTimes), Spread(dialogRatios).c_str(), BOUND,
        ok ? "ok" : "OVER", Spread(libraryRatios).c_str(), Spread(dialogProcessor).c_str(),
        Spread(libraryProcessor).c_str());
    return ok;
}

} // namespace

// With an argument ("pty" or "tcp") only that transport is measured.
int main(int argc, char **argv) {
    auto chosen = [&](const char *transport) { return argc < 2 || std::string(argv[1]) == transport; };
    bench::ControllerApart processors;
    bench::IdleStatesHeldOff idleStates;
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("firmware-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    setenv("QIV_REGISTRY", folder.c_str(), 1);
    std::string image = WriteImage(folder);
    sim::Simulator controller("demo");
    // Nothing here reads what the controller saw: a transcript of every
    // exchange of every round would only grow.
    controller.setTranscriptLimit(0);
    processors.Client();

    Store("Type", 1);
    Store("RS232Port", 1);
    Store("Baud", 5);
    Store("RxTimeOut", 1000);
    Store("AutoDetect", 1);
    setenv("QIV_COM1", controller.servePty().c_str(), 1);
    bool ok = true;
    // The raw client reopens one pseudo-terminal of its own each round, as
    // the library reopens COM1: a new one each round would leave the
    // simulated controller watching one more terminal at every exchange of
    // every later download, whichever way makes it.
    std::string rawPty = controller.servePty();
    if (chosen("pty"))
        ok &= Compare(
            "pty", [&] { return DialogDownload(image); }, [&] { return RawPtyDownload(rawPty); });

    uint16_t port = controller.serveTcp();
    Store("Type", 3);
    Store("IPAddress", 0x7F000001);
    Store("IPPort", port);
    if (chosen("tcp"))
        ok &= Compare(
            "tcp", [&] { return DialogDownload(image); }, [&] { return RawTcpDownload(port); });

    std::filesystem::remove_all(folder);
    return ok ? 0 : 1;
}
