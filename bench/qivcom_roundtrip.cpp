// Round trips of "VER\r" through libQIVCOM.so against the same exchange made
// by a raw client on the same transport to a twin simulated controller, for
// TCP/IP, a pseudo-terminal and the USB socket; and the processor time of an
// idle line wait. The library's and the raw exchanges alternate one by one,
// and the figure is the median of the ratios of each pair, with its spread.
#include "QIVCOM.h"
#include "measure.h"
#include "one_core.h"
#include "sim/simulator.h"
#include "sys/sys.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int PAIRS = 600;
constexpr double ROUND_TRIP_BOUND = 1.1;
constexpr double IDLE_BOUND = 0.02;
const std::string REPLY_END = ":A\n";

using Clock = std::chrono::steady_clock;

template <typename Exchange> double Time(Exchange exchange) {
    auto start = Clock::now();
    exchange();
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// The exports, bound once the library is loaded: it reads the registry when
// it loads, so it is loaded only after the environment points it at a
// folder of the benchmark's own.
struct Library {
    decltype(&QivComOpenEx) OpenEx;
    decltype(&QivComClose) Close;
    decltype(&QivComWrite) Write;
    decltype(&QivComWait4LF) Wait4LF;
    decltype(&QivComReadString) ReadString;
} lib;

template <typename Function> void Bind(Function &function, const char *name, void *handle) {
    function = reinterpret_cast<Function>(dlsym(handle, name));
    if (!function) {
        fprintf(stderr, "%s missing\n", name);
        exit(7);
    }
}

// The raw client: write the request, read until the reply's last line.
void RawExchange(int fd) {
    if (write(fd, "VER\r", 4) != 4)
        exit(2);
    std::string reply;
    while (reply.size() < REPLY_END.size() || reply.compare(reply.size() - 3, 3, REPLY_END) != 0) {
        sys::waitReadable(fd, 2000);
        char buffer[256];
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            exit(3);
        reply.append(buffer, static_cast<size_t>(n));
    }
}

// The same exchange through the library: the version line, then the
// closing line.
void LibraryExchange() {
    char request[] = "VER\r";
    char buffer[256];
    lib.Write(request, 4);
    for (int line = 0; line < 2; ++line) {
        int n = lib.Wait4LF(2000);
        if (n <= 0 || lib.ReadString(buffer, static_cast<unsigned>(n)) != n)
            exit(4);
    }
}

int RawTcp(uint16_t port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        exit(5);
    int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // The login, as the library does it, before the measured exchanges.
    std::string text;
    for (const char *answer : {"admin\r\n", "wox\r\n"}) {
        char buffer[256];
        sys::waitReadable(fd, 2000);
        ssize_t n = read(fd, buffer, sizeof buffer);
        text.assign(buffer, n > 0 ? static_cast<size_t>(n) : 0);
        if (write(fd, answer, strlen(answer)) < 0)
            exit(5);
    }
    char banner[256];
    sys::waitReadable(fd, 2000);
    [[maybe_unused]] ssize_t ignored = read(fd, banner, sizeof banner);
    return fd;
}

int RawPty(const std::string &path) {
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
    termios t{};
    tcgetattr(fd, &t);
    cfmakeraw(&t);
    cfsetspeed(&t, B9600);
    tcsetattr(fd, TCSANOW, &t);
    return fd;
}

int RawUsb(const std::string &node) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    snprintf(address.sun_path, sizeof address.sun_path, "%s", node.c_str());
    if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        exit(6);
    return fd;
}

_QivComStruct Settings(uint8_t type, uint16_t port) {
    _QivComStruct s{};
    s.Type = type;
    s.RS232Port = 1;
    s.Baud = 5;
    s.StopBits = 1;
    s.IPAddress = 0x7F000001;
    s.IPPort = port;
    s.RxSize = 4096;
    s.RxTimeOut = 2000;
    s.TxTimeOut = 2000;
    s.UpdateTimer = 100;
    return s;
}

// Library and raw exchanges one by one, each to its own twin controller,
// the first of each pair taking turns; returns whether the median of the
// pairs' ratios keeps the bound.
template <typename OpenRaw> bool RoundTrips(const char *name, _QivComStruct settings, OpenRaw openRaw) {
    int fd = openRaw();
    if (lib.OpenEx(&settings, 0) != 1)
        exit(8);
    std::vector<double> ratios, library, raw;
    for (int pair = 0; pair < PAIRS; ++pair) {
        double l = 0, r = 0;
        if (pair % 2 == 0) {
            l = Time(LibraryExchange);
            r = Time([&] { RawExchange(fd); });
        } else {
            r = Time([&] { RawExchange(fd); });
            l = Time(LibraryExchange);
        }
        library.push_back(l);
        raw.push_back(r);
        ratios.push_back(l / r);
    }
    lib.Close();
    close(fd);
    double ratio = bench::Quantile(ratios, 0.5);
    bool ok = ratio <= ROUND_TRIP_BOUND;
    printf(
        "round trip %-4s library %8.1f us  raw %8.1f us  ratio %.2f (quartiles %.2f..%.2f, bound %.1f) %s\n",
        name, bench::Quantile(library, 0.5), bench::Quantile(raw, 0.5), ratio, bench::Quantile(ratios, 0.25),
        bench::Quantile(ratios, 0.75), ROUND_TRIP_BOUND, ok ? "ok" : "OVER");
    return ok;
}

} // namespace

int main() {
    bench::PinToOneCore();
    char registryFolder[] = "/tmp/qivcom-bench-XXXXXX";
    char usbFolder[] = "/tmp/qivcom-bench-usb-XXXXXX";
    setenv("QIV_REGISTRY", mkdtemp(registryFolder), 1);
    setenv("QIV_USB_DIR", mkdtemp(usbFolder), 1);
    void *handle = dlopen(QIVCOM_LIBRARY, RTLD_NOW);
    if (!handle) {
        fprintf(stderr, "%s\n", dlerror());
        return 7;
    }
    Bind(lib.OpenEx, "_Z12QivComOpenExP13_QivComStructi", handle);
    Bind(lib.Close, "QivComClose", handle);
    Bind(lib.Write, "QivComWrite", handle);
    Bind(lib.Wait4LF, "QivComWait4LF", handle);
    Bind(lib.ReadString, "QivComReadString", handle);

    bool ok = true;
    {
        sim::Simulator sim("v7.9"), twin("v7.9");
        uint16_t port = twin.serveTcp();
        ok &= RoundTrips("tcp", Settings(3, sim.serveTcp()), [&] { return RawTcp(port); });
    }
    {
        sim::Simulator sim("v7.9"), twin("v7.9");
        setenv("QIV_COM1", sim.servePty().c_str(), 1);
        std::string pty = twin.servePty();
        ok &= RoundTrips("pty", Settings(1, 0), [&] { return RawPty(pty); });

        // Idle: a line wait with nothing arriving.
        _QivComStruct settings = Settings(1, 0);
        lib.OpenEx(&settings, 0);
        double before = bench::ProcessorSeconds();
        auto start = Clock::now();
        lib.Wait4LF(2000);
        double wall = std::chrono::duration<double>(Clock::now() - start).count();
        double share = (bench::ProcessorSeconds() - before) / wall;
        bool idleOk = share < IDLE_BOUND;
        printf("idle wait 2000 ms: processor %.2f%% of one core (bound %.0f%%) %s\n", share * 100,
               IDLE_BOUND * 100, idleOk ? "ok" : "OVER");
        ok &= idleOk;
        lib.Close();
    }
    {
        // The library opens the first device of the folder; the twin's is
        // in a folder of its own.
        char twinFolder[] = "/tmp/qivcom-bench-twin-XXXXXX";
        sim::Simulator sim("v7.9"), twin("v7.9");
        sim.serveUsb(getenv("QIV_USB_DIR"));
        std::string node = twin.serveUsb(mkdtemp(twinFolder));
        ok &= RoundTrips("usb", Settings(2, 0), [&] { return RawUsb(node); });
        std::filesystem::remove_all(twinFolder);
    }
    lib = {};
    std::filesystem::remove_all(registryFolder);
    std::filesystem::remove_all(usbFolder);
    return ok ? 0 : 1;
}
