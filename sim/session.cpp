/*
 * Turns the bytes one client sends into commands and queues what the simulated controller answers.
 * receive runs the login gate first when a login was given, passes file-load data on while a load
 * is open, and otherwise feeds bytes one at a time into a state machine held in step_ that tells
 * escapes, packets, module frames, register commands and text lines apart. Each item it finds is
 * recorded through note, checked against shared_.faults, answered by the controller or the
 * firmware, and passed through reply and queue into out_, which the server empties with
 * takeOutput. sendReports and sendUnasked add traffic nobody asked for, and only once the client
 * is logged in.
 */
#include "sim/session.h"

#include "sim/bytes.h"
#include "sim/kinds.h"

#include <cctype>

namespace sim {

namespace {

// Starts an escape item in the other modes; in terminal mode it is the only byte that ends the
// mode.
constexpr uint8_t ESC_PREFIX = 0xFF;
// A text line longer than this is noted as garbage and dropped, so pending_ cannot grow without
// bound.
constexpr size_t MAX_LINE = 8192;
// A packet whose header claims more data than this is dropped as soon as its length bytes arrive.
constexpr size_t MAX_PACKET_DATA = 8192;

// At an address where no module answers, the interface itself answers the
// identify request with 'X'.
const ModuleKind &absentKind() {
    static const ModuleKind kind{
        "absent", "X    ", 0, {{'i', {FrameShape::Read, [](Controller &, Module &, const BinaryFrame &) {
                                          return std::vector<uint8_t>{'X', ' ', ' ', ' ', ' ', ' '};
                                      }}}}};
    return kind;
}

std::vector<uint8_t> bytesOf(const std::string &s) {
    return {s.begin(), s.end()};
}

// Puts packet data into a transcript note; each byte that does not print becomes '.', so "POS\r"
// reads "POS.".
std::string printable(const std::vector<uint8_t> &bytes) {
    std::string out;
    for (uint8_t b : bytes)
        out += std::isprint(b) ? static_cast<char>(b) : '.';
    return out;
}

} // namespace

Session::Session(Shared &shared, int id, TransportKind transport, const Login *login)
    : shared_(shared), id_(id), transport_(transport) {
    // The open event is recorded before the prompt is queued, so the prompt is the first thing a
    // login client receives.
    note(EntryKind::Event, {}, "open");
    if (login) {
        login_.emplace(*login);
        out_.push_back({bytesOf(LoginGate::prompt())});
    }
}

// The onEntry callback sees every entry, even with a limit of 0. The stored transcript is trimmed
// from the front so that it ends at the limit: with a limit of 3 and 3 entries, one is erased
// before the push; with the limit lowered to 2 and 5 entries stored, 4 are erased and the push
// leaves 2.
void Session::note(EntryKind kind, std::vector<uint8_t> bytes, std::string text) {
    TranscriptEntry e{id_,  transport_,       state_.mode,    state_.reportsOn,
                      kind, std::move(bytes), std::move(text)};
    if (shared_.onEntry)
        shared_.onEntry(e);
    auto &t = shared_.transcript;
    if (shared_.transcriptLimit == 0)
        return;
    if (t.size() >= shared_.transcriptLimit)
        t.erase(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(t.size() - shared_.transcriptLimit + 1));
    t.push_back(std::move(e));
}

// The swap hands over everything queued and leaves out_ empty for the next round.
std::vector<Outgoing> Session::takeOutput() {
    std::vector<Outgoing> out;
    out.swap(out_);
    return out;
}

// Login is checked on each byte, so the bytes that follow a completed login in the same read are
// already taken as commands.
void Session::receive(const uint8_t *data, size_t n) {
    size_t i = 0;
    while (i < n) {
        if (!loggedIn()) {
            LoginGate::Step step = login_->take(data[i++]);
            if (!step.note.empty())
                note(EntryKind::Login, {}, step.note);
            if (!step.reply.empty())
                out_.push_back({bytesOf(step.reply), 0, step.refused});
            if (step.refused)
                return;
            continue;
        }
        // File data is only taken between items. The load reports in used how many bytes it took,
        // and the loop goes on from that point.
        if (state_.receivingFile && step_ == Step::Idle) {
            size_t used = 0;
            std::string replies = receiveFileData(shared_.controller, state_, data + i, n - i, used);
            note(EntryKind::Data, {data + i, data + i + used});
            i += used;
            if (!replies.empty())
                reply(bytesOf(replies), shared_.faults.take({Traffic::Line, "LOAD"}));
            continue;
        }
        feed(data[i++]);
    }
}

// The server calls this when the terminal's rate differs from the controller's. Nothing is parsed,
// and the client gets noise back in place of an answer.
void Session::receiveGarbage(const uint8_t *data, size_t n) {
    note(EntryKind::Garbage, {data, data + n}, "line rate mismatch");
    out_.push_back({lineNoise(data, n)});
}

void Session::feed(uint8_t b) {
    // Terminal mode takes over only between items or inside a line, so a frame already under way
    // is finished the usual way.
    if (state_.mode == PortMode::Terminal && (step_ == Step::Idle || step_ == Step::Line)) {
        terminalByte(b);
        return;
    }
    switch (step_) {
    case Step::Idle:
        startByte(b);
        break;
    case Step::Escape:
        step_ = Step::Idle;
        escape(b);
        break;
    case Step::EscapeOperand:
        step_ = Step::Idle;
        escapeOperand(b);
        break;
    case Step::Packet:
        packetByte(b);
        break;
    case Step::RegisterCount:
    case Step::RegisterFirst:
        registerByte(b);
        break;
    case Step::Line:
        if (b == '\r') {
            step_ = Step::Idle;
            std::string line(pending_.begin(), pending_.end());
            pending_.clear();
            runLineText(line, std::nullopt);
        } else if (pending_.size() >= MAX_LINE) {
            note(EntryKind::Garbage, pending_, "line too long");
            pending_.clear();
            step_ = Step::Idle;
        } else {
            pending_.push_back(b);
        }
        break;
    // Every frame step (command, count, data, end, skip) goes on in frameByte.
    default:
        frameByte(b);
    }
}

// Terminal mode passes text through to the interface's terminal: it is
// recorded line by line and never taken as a command. A 0xFF ends the
// mode whatever follows it, so the next byte starts a new item.
void Session::terminalByte(uint8_t b) {
    // At Idle, pending_ still holds the escape bytes that escape() recorded.
    if (step_ == Step::Idle)
        pending_.clear(); // the escape that turned the mode on
    if (b == ESC_PREFIX) {
        if (!pending_.empty())
            note(EntryKind::Line, pending_, std::string(pending_.begin(), pending_.end()));
        pending_.clear();
        step_ = Step::Idle;
        state_.mode = PortMode::Ascii;
        note(EntryKind::Escape, {ESC_PREFIX}, "terminal mode off");
        return;
    }
    if (b == '\r') {
        pending_.push_back(b);
        // The recorded bytes include the CR, but the text does not.
        note(EntryKind::Line, pending_, std::string(pending_.begin(), pending_.end() - 1));
        pending_.clear();
        step_ = Step::Idle;
        return;
    }
    // Unlike a command line, overflowing terminal text is noted and a new line begins with this
    // byte, so no text is lost.
    if (pending_.size() >= MAX_LINE) {
        note(EntryKind::Garbage, pending_, "line too long");
        pending_.clear();
    }
    pending_.push_back(b);
    step_ = Step::Line;
}

void Session::startByte(uint8_t b) {
    // pending_ starts with this byte so that each note shows the whole item.
    pending_.assign(1, b);
    if (b == ESC_PREFIX) {
        step_ = Step::Escape;
    } else if (b == CAN_START) {
        step_ = Step::Packet;
    } else if (b == '\r' && linesChosen_) {
        // Once ESC 'A' has chosen command lines, a CR alone is an empty line
        // (a terminal's Enter on an empty line), not a frame to module 13
        // that would swallow the next line.
        pending_.clear();
        runLineText({}, std::nullopt);
    } else if (b <= MODULE_COUNT) {
        // Address 0 holds no module: its frames are those of an absent one.
        frame_ = BinaryFrame{};
        frame_.address = b;
        step_ = Step::FrameCommand;
    } else if (b == ' ') {
        pending_.clear(); // a blank between items (as after the CR of "STATUS 3 \r ")
    } else if (b >= 0x7F) {
        // No command line starts so; taking it as one would swallow the
        // frames behind it up to the next CR.
        note(EntryKind::Garbage, pending_, "stray byte");
        pending_.clear();
    } else {
        // Any other printable byte starts a command line, which runs at its CR.
        step_ = Step::Line;
    }
}

// The second byte after 0xFF picks the action. Mode escapes and reset are recorded once at the
// end; 'M' and 'S' wait for one more byte. 'K' and 's' answer a single byte, unless a Silence
// fault applies.
void Session::escape(uint8_t second) {
    pending_.push_back(second);
    switch (second) {
    case 'A':
        state_.mode = PortMode::Ascii;
        linesChosen_ = true;
        break;
    case 'B':
        state_.mode = PortMode::Binary;
        linesChosen_ = false;
        break;
    case 'E':
        state_.mode = PortMode::Terminal;
        linesChosen_ = false;
        break;
    case 0x18: // system reset: every axis stops
        // Only addresses that hold a module are stopped.
        for (int a = 1; a <= MODULE_COUNT; ++a)
            if (Module *m = shared_.controller.module(a))
                shared_.controller.stopMove(*m);
        state_.mode = PortMode::Ascii;
        linesChosen_ = false;
        break;
    case '.':
    case 'P':
        break;
    case 'M':
    case 'S':
        escapeCommand_ = second;
        step_ = Step::EscapeOperand;
        return;
    case 'K':
    case 's': {
        note(EntryKind::Escape, pending_);
        auto fault = shared_.faults.take({Traffic::Binary, {}, ESC_PREFIX, second});
        if (fault && fault->kind == FaultKind::Silence)
            return;
        Controller &c = shared_.controller;
        // 'K' answers the button as an ASCII digit (button 2 gives '2'); 's' answers the raw
        // status register.
        reply({second == 'K' ? static_cast<uint8_t>('0' + c.joystickButton) : c.statusRegister}, fault);
        return;
    }
    default:
        // A lone 0xFF: the byte after it starts the next item.
        pending_.pop_back();
        note(EntryKind::Escape, pending_, "lone escape");
        startByte(second);
        return;
    }
    note(EntryKind::Escape, pending_);
}

// Only 'S' keeps its operand, as the new status register; an 'M' operand is recorded and nothing
// more.
void Session::escapeOperand(uint8_t operand) {
    pending_.push_back(operand);
    if (escapeCommand_ == 'S')
        shared_.controller.statusRegister = operand;
    note(EntryKind::Escape, pending_);
}

// The data length is little-endian in bytes 6 and 7: 0x10 then 0x00 means 16, so the packet is
// complete at PACKET_HEADER + 17 bytes, the last one being its end byte.
void Session::packetByte(uint8_t b) {
    pending_.push_back(b);
    if (pending_.size() < PACKET_HEADER + 1)
        return;
    size_t length = pending_[6] | size_t(pending_[7]) << 8;
    if (length > MAX_PACKET_DATA) {
        note(EntryKind::Garbage, pending_, "packet too long");
        pending_.clear();
        step_ = Step::Idle;
        return;
    }
    if (pending_.size() < PACKET_HEADER + length + 1)
        return;
    std::vector<uint8_t> bytes;
    bytes.swap(pending_);
    step_ = Step::Idle;
    runPacket(bytes);
}

void Session::frameByte(uint8_t b) {
    pending_.push_back(b);
    switch (step_) {
    // The command is looked up in the module's kind, or in the absent kind when no module sits at
    // the address.
    case Step::FrameCommand: {
        frame_.command = b;
        Module *m = shared_.controller.module(frame_.address);
        const ModuleKind &kind = m ? *m->kind : absentKind();
        auto it = kind.commands.find(b);
        if (it == kind.commands.end()) {
            // Unknown commands get no reply; their frame runs over its count
            // of data to its ':', so data holding ':' keep the stream in
            // step. Where modules keep registers, the command is one of those.
            step_ = m && shared_.controller.genericRegisters ? Step::RegisterCount : Step::SkipCount;
            return;
        }
        command_ = &it->second;
        step_ = Step::FrameCount;
        return;
    }
    case Step::FrameCount:
        // A Bare command is complete at its ':'; any other byte here is taken as a count.
        if (b == LL_END && command_->shape == FrameShape::Bare) {
            runFrame();
            return;
        }
        frame_.count = b;
        // For CountValue the count byte is the value itself, so only the ':' follows.
        if (command_->shape == FrameShape::CountValue) {
            step_ = Step::FrameEnd;
            return;
        }
        if (command_->shape == FrameShape::Read) {
            // Answered at once: some programs send the ':' only after reading.
            runFrame();
            step_ = Step::FrameEnd;
            return;
        }
        // A count of 0 carries no data, so the ':' comes next.
        step_ = b == 0 ? Step::FrameEnd : Step::FrameData;
        return;
    case Step::FrameData:
        frame_.data.push_back(b);
        if (frame_.data.size() == *frame_.count)
            step_ = Step::FrameEnd;
        return;
    case Step::FrameEnd:
        if (b != LL_END) {
            pending_.pop_back();
            // For a Read that has already been answered, a missing ':' is normal and is not
            // recorded as garbage.
            if (command_->shape != FrameShape::Read)
                note(EntryKind::Garbage, pending_, "frame without ':'");
            step_ = Step::Idle;
            startByte(b);
            return;
        }
        if (command_->shape == FrameShape::Read) {
            step_ = Step::Idle; // the ':' closing an answered read
            return;
        }
        runFrame();
        return;
    // A ':' right after the command is an unknown command without data.
    case Step::SkipCount:
        if (b == LL_END) {
            note(EntryKind::Binary, pending_, "unknown command");
            step_ = Step::Idle;
            return;
        }
        skipLeft_ = b;
        skipData_ = false;
        step_ = Step::Skip;
        return;
    case Step::Skip:
        // A ':' ends the frame when no data byte has been taken yet or when all of them have. With
        // a count of 2, "a:" uses the ':' as data and waits for the next ':'; a ':' right after
        // the count ends the frame at once.
        if (b == LL_END && (!skipData_ || skipLeft_ == 0)) {
            note(EntryKind::Binary, pending_, "unknown command");
            step_ = Step::Idle;
            return;
        }
        if (skipLeft_ == 0) {
            pending_.pop_back();
            note(EntryKind::Garbage, pending_, "frame without ':'");
            step_ = Step::Idle;
            startByte(b);
            return;
        }
        skipData_ = true;
        --skipLeft_;
        return;
    default:
        return;
    }
}

// A register command: bare {m, c, ':'}, a read {m, c, n, ':'} answered
// with n bytes, or a write {m, c, n, n data bytes, ':'}.
void Session::registerByte(uint8_t b) {
    pending_.push_back(b);
    // A ':' right after the command is a bare register command: it is recorded and gets no reply.
    if (step_ == Step::RegisterCount) {
        if (b == LL_END) {
            note(EntryKind::Binary, pending_);
            step_ = Step::Idle;
            return;
        }
        frame_.count = b;
        // A write until shown otherwise; a ':' in place of the first data byte turns it into a
        // read of count bytes.
        command_ = &registerWrite();
        step_ = b == 0 ? Step::FrameEnd : Step::RegisterFirst;
        return;
    }
    if (b == LL_END) {
        command_ = &registerRead();
        runFrame();
        step_ = Step::Idle;
        return;
    }
    frame_.data.push_back(b);
    // With a count of 1, the single data byte leads straight to the ':'; longer writes go on
    // through frameByte.
    step_ = frame_.data.size() == *frame_.count ? Step::FrameEnd : Step::FrameData;
}

// For a Read, the caller decides the next step: FrameCount still expects a ':', while registerByte
// goes back to Idle.
void Session::runFrame() {
    note(EntryKind::Binary, pending_);
    if (command_->shape != FrameShape::Read)
        step_ = Step::Idle;
    Controller &c = shared_.controller;
    auto fault = shared_.faults.take({Traffic::Binary, {}, frame_.address, frame_.command});
    if (fault && fault->kind == FaultKind::Silence)
        return;
    Module *m = c.module(frame_.address);
    Module absent;
    absent.address = frame_.address;
    absent.kind = &absentKind();
    std::vector<uint8_t> answer;
    if (fault && fault->kind == FaultKind::NotReady)
        answer = {'$', ' ', ' ', ' ', ' ', ' '};
    else if (fault && fault->kind == FaultKind::Absent)
        answer = {'X', ' ', ' ', ' ', ' ', ' '};
    else
        answer = command_->handler(c, m ? *m : absent, frame_);
    if (command_->shape == FrameShape::Read)
        answer.resize(*frame_.count, 0);
    if (!answer.empty())
        reply(std::move(answer), fault);
}

void Session::runPacket(const std::vector<uint8_t> &bytes) {
    // Packets that decode to nothing are recorded as garbage and get no reply; when the controller
    // is not framed, valid packets are recorded and ignored.
    auto packet = decode(bytes);
    if (!packet) {
        note(EntryKind::Garbage, bytes, "packet without CR");
        return;
    }
    if (!shared_.controller.framed()) {
        note(EntryKind::Packet, bytes, "not framed");
        return;
    }
    if (packet->command == CAN_WRAPPER && packet->device == INTERFACE_DEVNUM) {
        std::string text(packet->data.begin(), packet->data.end());
        note(EntryKind::Packet, bytes, "wrapped " + printable(packet->data));
        // A wrapped text may hold several lines; their replies go back in
        // one answer with the request's index.
        size_t start = 0;
        while (start < text.size()) {
            size_t cr = text.find('\r', start);
            std::string line = text.substr(start, cr == std::string::npos ? std::string::npos : cr - start);
            start = cr == std::string::npos ? text.size() : cr + 1;
            runLineText(line, packet->index);
        }
        return;
    }
    note(EntryKind::Packet, bytes);
    auto fault = shared_.faults.take({Traffic::Packet, {}, packet->device, packet->command});
    if (fault && fault->kind == FaultKind::Silence)
        return;
    Firmware &firmware = shared_.controller.firmware;
    if (firmware.handles(shared_.controller, *packet)) {
        // Of the faults, only Silence and Late affect a firmware answer. A drop with no bytes is
        // still queued so that the server closes the link, and later bytes follow after
        // LATE_REPORT_MS.
        FirmwareAnswer fw = firmware.answer(shared_.controller, *packet, transport_);
        if (!fw.bytes.empty())
            note(EntryKind::Reply, fw.bytes);
        if (fault && fault->kind == FaultKind::Late)
            fw.delayMs += fault->delayMs;
        if (!fw.bytes.empty() || fw.drop)
            out_.push_back({std::move(fw.bytes), fw.delayMs, fw.drop, fw.stall});
        if (!fw.later.empty())
            out_.push_back({std::move(fw.later), LATE_REPORT_MS});
        return;
    }
    // A packet that answer() leaves unanswered gets no reply.
    auto ans = answer(shared_.controller, *packet);
    if (!ans)
        return;
    if (fault && fault->kind == FaultKind::WrongIndex)
        ++ans->index;
    reply(encode(*ans), fault, true);
}

void Session::runLineText(const std::string &line, std::optional<uint16_t> wrappedIndex) {
    // Wrapped lines are not recorded one by one; the packet note already holds their text.
    if (!wrappedIndex)
        note(EntryKind::Line, bytesOf(line + "\r"), line);
    auto fault = shared_.faults.take({Traffic::Line, line});
    if (fault && fault->kind == FaultKind::Silence)
        return;
    // A Refuse fault keeps the line from running at all, so the controller state stays as it was;
    // Replace runs the line and only swaps the text sent back.
    std::string text = fault && fault->kind == FaultKind::Refuse ? refusal(fault->code)
                                                                 : runLine(shared_.controller, state_, line);
    if (fault && fault->kind == FaultKind::Replace)
        text = fault->text;
    if (text.empty())
        return;
    std::vector<uint8_t> bytes = bytesOf(text);
    // The reply carries the request's index with the reply flag set; the echo is skewed here,
    // before encoding, since reply skips packets.
    if (wrappedIndex) {
        uint16_t index = *wrappedIndex;
        if (fault && fault->kind == FaultKind::WrongIndex)
            ++index;
        if (fault && fault->kind == FaultKind::WrongEcho)
            skewEcho(bytes);
        reply(encode({INTERFACE_DEVNUM, CAN_WRAPPER | CAN_REPLY_FLAG, index, std::move(bytes)}), fault, true);
    } else {
        reply(std::move(bytes), fault);
    }
}

void Session::sendReports(const std::vector<Report> &reports) {
    // Reports are withheld while reporting is off, before login, and while the controller boots.
    if (!state_.reportsOn || !loggedIn() || shared_.controller.boot)
        return;
    for (const Report &r : reports)
        queue(encode(valuePacket(r.device, r.command, r.index, r.data)), std::nullopt);
}

void Session::sendUnasked(std::vector<uint8_t> bytes) {
    if (loggedIn())
        queue(std::move(bytes), std::nullopt);
}

// A WrongEcho fault skews plain text here, while wrapped lines are skewed in runLineText before
// encoding.
void Session::reply(std::vector<uint8_t> bytes, const std::optional<Fault> &fault, bool isPacket) {
    if (fault && fault->kind == FaultKind::WrongEcho && !isPacket)
        skewEcho(bytes);
    // While reports are on, every answer that is not a packet already goes
    // back as wrapped text from the interface, as the library reads it.
    if (!isPacket && state_.reportsOn)
        bytes = encode({INTERFACE_DEVNUM, CAN_WRAPPER | CAN_REPLY_FLAG, 0, std::move(bytes)});
    queue(std::move(bytes), fault);
}

void Session::queue(std::vector<uint8_t> bytes, const std::optional<Fault> &fault) {
    note(EntryKind::Reply, bytes);
    // The drop is only recorded here; appendReply receives the fault along with the bytes.
    if (fault && fault->kind == FaultKind::Drop)
        note(EntryKind::Event, {}, "drop");
    appendReply(out_, std::move(bytes), fault);
}

} // namespace sim
