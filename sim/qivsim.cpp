// qivsim: the simulated controller as a program.
//   qivsim [--tcp PORT] [--pty] [--baud RATE] [--usb DIR] [--profile NAME]
//          [--user NAME] [--password TEXT] [--trace]
// It prints where it listens, serves until SIGINT or SIGTERM and then
// closes everything cleanly. --trace prints the traffic to stderr as it comes.
#include "sim/profile.h"
#include "sim/simulator.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

struct Options {
    int tcpPort = -1;
    bool pty = false;
    uint32_t baud = 9600;
    std::string usbDir;
    std::string profile = "demo";
    std::string user = "admin";
    std::string password = "wox";
    bool trace = false;
};

int usage() {
    std::fprintf(stderr, "usage: qivsim [--tcp PORT] [--pty] [--baud RATE] [--usb DIR] [--profile NAME]\n"
                         "              [--user NAME] [--password TEXT] [--trace]\nprofiles:");
    for (const auto &name : sim::profileNames())
        std::fprintf(stderr, " %s", name.c_str());
    std::fprintf(stderr, "\n");
    return 2;
}

bool parse(int argc, char **argv, Options &o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string &out) {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--pty")
            o.pty = true;
        else if (a == "--trace")
            o.trace = true;
        else if (a == "--tcp" && value(v))
            o.tcpPort = std::atoi(v.c_str());
        else if (a == "--baud" && value(v))
            o.baud = static_cast<uint32_t>(std::atoi(v.c_str()));
        else if (a == "--usb" && value(v)) {
            // An unset shell variable gives an empty folder, which would put
            // the device in the root folder.
            if (v.empty()) {
                std::fprintf(stderr, "qivsim: --usb needs a folder, and the one given is empty\n");
                return false;
            }
            o.usbDir = v;
        } else if (a == "--profile" && value(v))
            o.profile = v;
        else if (a == "--user" && value(v))
            o.user = v;
        else if (a == "--password" && value(v))
            o.password = v;
        else
            return false;
    }
    return o.tcpPort <= 65535 && (o.pty || o.tcpPort >= 0 || !o.usbDir.empty());
}

} // namespace

int main(int argc, char **argv) {
    Options o;
    if (!parse(argc, argv, o))
        return usage();

    // The signals are taken by sigwait below, never by a handler, so the
    // controller's thread must not see them either.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        sim::Simulator simulator(o.profile);
        simulator.setLogin(o.user, o.password);
        // A program may run for days: it keeps only the latest entries.
        simulator.setTranscriptLimit(1000);
        if (o.trace)
            simulator.setTrace([](const sim::TranscriptEntry &e) {
                std::fprintf(stderr, "%s\n", sim::describe(e).c_str());
            });
        if (o.tcpPort >= 0)
            std::printf("tcp %u\n", simulator.serveTcp(static_cast<uint16_t>(o.tcpPort)));
        if (o.pty)
            std::printf("pty %s\n", simulator.servePty(o.baud).c_str());
        if (!o.usbDir.empty())
            std::printf("usb %s\n", simulator.serveUsb(o.usbDir).c_str());
        std::printf("profile %s\n", o.profile.c_str());
        std::fflush(stdout);

        int signal = 0;
        sigwait(&stopSignals, &signal);
        simulator.stop();
        std::printf("stopped\n");
    } catch (const std::exception &e) {
        std::fprintf(stderr, "qivsim: %s\n", e.what());
        return 1;
    }
    return 0;
}
