// One connection to the controller (a serial line, a TCP client after its
// login, or the USB client): it classifies what arrives by its first byte
// (0xFF escape, '#' framed packet, 0..31 binary module frame, anything else
// an ASCII line up to CR; after ESC 'A' a CR alone is an empty line; in
// terminal mode, text for the terminal up to a lone 0xFF), carries each out
// on the shared controller, and queues the answers with any injected fault
// applied.
#pragma once

#include "sim/controller.h"
#include "sim/faults.h"
#include "sim/interpreter.h"
#include "sim/login.h"
#include "sim/packets.h"
#include "sim/reply_faults.h"
#include "sim/transcript.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// What every connection shares, all guarded by the simulator's lock.
struct Shared {
    Controller controller;
    FaultList faults;
    std::vector<TranscriptEntry> transcript;
    size_t transcriptLimit = SIZE_MAX;                    // older entries are dropped beyond it
    std::function<void(const TranscriptEntry &)> onEntry; // called for each new entry
};

class Session {
public:
    // A TCP session starts with the login prompts when `login` is given.
    Session(Shared &shared, int id, TransportKind transport, const Login *login = nullptr);

    void receive(const uint8_t *data, size_t n);
    // Bytes received at the wrong line rate: recorded, and answered by as
    // much line noise.
    void receiveGarbage(const uint8_t *data, size_t n);
    void sendReports(const std::vector<Report> &reports);
    // Sends `bytes` as they are, unasked, once the login is done.
    void sendUnasked(std::vector<uint8_t> bytes);
    std::vector<Outgoing> takeOutput();
    void note(EntryKind kind, std::vector<uint8_t> bytes, std::string text = {});

    int id() const { return id_; }
    const ConnectionState &state() const { return state_; }
    bool loggedIn() const { return !login_ || login_->done(); }

private:
    enum class Step {
        Idle,
        Escape,
        EscapeOperand,
        Packet,
        FrameCommand,
        FrameCount,
        FrameData,
        FrameEnd,
        RegisterCount,
        RegisterFirst,
        SkipCount,
        Skip,
        Line
    };

    void feed(uint8_t b);
    void terminalByte(uint8_t b);
    void registerByte(uint8_t b);
    void startByte(uint8_t b);
    void escape(uint8_t second);
    void escapeOperand(uint8_t operand);
    void packetByte(uint8_t b);
    void frameByte(uint8_t b);
    void runFrame();
    void runPacket(const std::vector<uint8_t> &bytes);
    void runLineText(const std::string &line, std::optional<uint16_t> wrappedIndex);

    // Queues a reply: content faults first, then wrapping while reports are
    // on, then the faults on the wire.
    void reply(std::vector<uint8_t> bytes, const std::optional<Fault> &fault, bool isPacket = false);
    void queue(std::vector<uint8_t> bytes, const std::optional<Fault> &fault);

    Shared &shared_;
    int id_;
    TransportKind transport_;
    ConnectionState state_;

    Step step_ = Step::Idle;
    bool linesChosen_ = false; // ESC 'A' came last of the mode escapes
    // An unknown command's frame: the data bytes still to skip, and whether
    // one came (a ':' before any is the read form's end).
    size_t skipLeft_ = 0;
    bool skipData_ = false;
    std::vector<uint8_t> pending_; // the item being assembled
    uint8_t escapeCommand_ = 0;
    const BinaryCommand *command_ = nullptr;
    BinaryFrame frame_;

    std::optional<LoginGate> login_; // while a TCP client has not logged in

    std::vector<Outgoing> out_;
};

} // namespace sim
