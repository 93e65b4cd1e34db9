#include "sim/server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

namespace sim {

namespace {

// Position reports go out at this period while an axis moves.
constexpr uint32_t MOVE_TICK_MS = 50;

[[noreturn]] void fail(const std::string &what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

// The pseudo-terminal folders of this process's servers that are still
// there. A process that ends through exit() while its simulated controller
// serves (a program under test that ends itself) removes them then; a
// forked child owns none of its parent's.
struct PtyFolders {
    std::mutex lock;
    std::vector<std::pair<std::string, pid_t>> live;
};

PtyFolders &ptyFolders() {
    // Never destroyed, so that it outlives every exit handler.
    static auto *folders = new PtyFolders;
    return *folders;
}

void removePtyFoldersLeft() {
    PtyFolders &f = ptyFolders();
    std::lock_guard guard(f.lock);
    std::error_code ignored;
    for (const auto &[folder, owner] : f.live)
        if (owner == ::getpid())
            std::filesystem::remove_all(folder, ignored);
}

void keepPtyFolder(const std::string &folder) {
    static std::once_flag atExit;
    std::call_once(atExit, [] { std::atexit(removePtyFoldersLeft); });
    PtyFolders &f = ptyFolders();
    std::lock_guard guard(f.lock);
    f.live.emplace_back(folder, ::getpid());
}

void dropPtyFolder(const std::string &folder) {
    PtyFolders &f = ptyFolders();
    std::lock_guard guard(f.lock);
    std::erase_if(f.live, [&](const auto &kept) { return kept.first == folder; });
}

void setNonBlocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

speed_t speedOf(uint32_t baud) {
    switch (baud) {
    case 110:
        return B110;
    case 300:
        return B300;
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    default:
        return B0;
    }
}

bool dueNow(uint32_t due, uint32_t tick) {
    return static_cast<int32_t>(due - tick) <= 0;
}

} // namespace

Server::Server(std::mutex &mutex, Shared &shared) : mutex_(mutex), shared_(shared) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) != 0)
        fail("pipe");
    wakeRead_ = pipeFds[0];
    wakeWrite_ = pipeFds[1];
    running_ = true;
    thread_ = std::thread([this] { run(); });
}

Server::~Server() {
    stop();
}

void Server::stop() {
    if (!running_.exchange(false))
        return;
    wake();
    thread_.join();
    std::lock_guard lock(mutex_);
    for (auto &c : connections_)
        close(*c, "stop");
    connections_.clear();
    for (auto &l : listeners_) {
        ::close(l.fd);
        if (!l.path.empty())
            ::unlink(l.path.c_str());
        if (!l.versionFile.empty())
            ::unlink(l.versionFile.c_str());
    }
    listeners_.clear();
    if (!ptyFolder_.empty()) {
        ::rmdir(ptyFolder_.c_str());
        dropPtyFolder(ptyFolder_);
    }
    ::close(wakeRead_);
    ::close(wakeWrite_);
}

void Server::wake() {
    char b = 1;
    [[maybe_unused]] auto n = ::write(wakeWrite_, &b, 1);
}

void Server::setLogin(const Login &login) {
    std::lock_guard lock(mutex_);
    login_ = login;
}

void Server::sendUnasked(const std::vector<uint8_t> &bytes) {
    {
        std::lock_guard lock(mutex_);
        for (auto &c : connections_)
            if (!c->closed)
                c->session->sendUnasked(bytes);
    }
    wake();
}

void Server::requireRunning() const {
    if (!running_)
        throw std::runtime_error("the simulated controller has stopped");
}

// The system hands a freed pseudo-terminal, and so its /dev/pts name, to
// whoever asks next, in any process. A client that kept the name after this
// terminal closed (a program reopening a lost link) would then open someone
// else's line: it would take that line's replies and set its rate. Clients
// get a link in a folder of this server instead, which goes when the
// terminal closes, so that a late open finds nothing.
std::string Server::openPty(uint32_t baud) {
    requireRunning();
    std::lock_guard lock(mutex_);
    if (ptyFolder_.empty()) {
        const char *tmp = std::getenv("TMPDIR");
        std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/qivsim-XXXXXX";
        if (!::mkdtemp(folder.data()))
            fail("pseudo-terminal folder " + folder);
        ptyFolder_ = folder;
        keepPtyFolder(folder);
    }
    int master = -1, slave = -1;
    auto abandon = [&](const std::string &what) {
        int e = errno;
        if (slave >= 0)
            ::close(slave);
        if (master >= 0)
            ::close(master);
        errno = e;
        fail(what);
    };
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        abandon("pseudo-terminal");
    std::string terminal = ptsname(master);
    // Holding the slave open keeps the line up between client opens, and
    // lets the simulator read the rate the client set.
    slave = ::open(terminal.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0)
        abandon("pseudo-terminal slave");
    termios t{};
    tcgetattr(slave, &t);
    cfmakeraw(&t);
    cfsetspeed(&t, speedOf(baud) == B0 ? B9600 : speedOf(baud));
    tcsetattr(slave, TCSANOW, &t);
    setNonBlocking(master);
    std::string link = ptyFolder_ + "/tty" + std::to_string(nextId_);
    if (::symlink(terminal.c_str(), link.c_str()) != 0)
        abandon("pseudo-terminal link " + link);

    auto c = std::make_unique<Connection>();
    c->fd = master;
    c->transport = TransportKind::Serial;
    c->ptySlave = slave;
    c->ptyLink = link;
    c->baud = baud;
    c->session = std::make_unique<Session>(shared_, nextId_++, TransportKind::Serial);
    connections_.push_back(std::move(c));
    wake();
    return link;
}

uint16_t Server::listenTcp(uint16_t port) {
    requireRunning();
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        fail("socket");
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || listen(fd, 8) != 0) {
        int e = errno;
        ::close(fd);
        errno = e;
        fail("TCP port " + std::to_string(port));
    }
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
    setNonBlocking(fd);
    std::lock_guard lock(mutex_);
    listeners_.push_back({fd, TransportKind::Tcp, {}, {}});
    wake();
    return ntohs(a.sin_port);
}

std::string Server::listenUsb(const std::string &dir, const std::string &node,
                              const std::string &driverVersion) {
    requireRunning();
    // The folder is made when its parent is there; one that cannot be made,
    // or a file in its place, is named as the fault rather than the device.
    struct stat folder {};
    if ((::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) || ::stat(dir.c_str(), &folder) != 0)
        fail("USB folder " + dir);
    if (!S_ISDIR(folder.st_mode)) {
        errno = ENOTDIR;
        fail("USB folder " + dir);
    }
    std::string path = dir + "/" + node;
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    if (path.size() >= sizeof a.sun_path) {
        errno = ENAMETOOLONG;
        fail("USB device " + path);
    }
    std::strcpy(a.sun_path, path.c_str());
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ::unlink(path.c_str());
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || listen(fd, 4) != 0) {
        int e = errno;
        if (fd >= 0)
            ::close(fd);
        errno = e;
        fail("USB device " + path);
    }
    setNonBlocking(fd);
    std::string versionFile = path + ".version";
    std::ofstream(versionFile) << driverVersion;
    std::lock_guard lock(mutex_);
    listeners_.push_back({fd, TransportKind::Usb, path, versionFile});
    wake();
    return path;
}

bool Server::usbBusy() const {
    for (const auto &c : connections_)
        if (c->transport == TransportKind::Usb && !c->closed)
            return true;
    return false;
}

int Server::pollTimeout() const {
    uint32_t tick = now();
    long best = -1;
    auto consider = [&](long ms) { best = best < 0 ? ms : std::min(best, ms); };
    for (const auto &c : connections_)
        if (!c->out.empty())
            consider(std::max<long>(0, static_cast<int32_t>(c->out.front().due - tick)));
    if (shared_.controller.anyMoving())
        consider(std::max<long>(0, long(MOVE_TICK_MS) - long(tick - lastAdvance_)));
    return static_cast<int>(std::min<long>(best, INT_MAX));
}

void Server::run() {
    std::vector<pollfd> fds;
    while (running_) {
        int timeout;
        {
            std::lock_guard lock(mutex_);
            fds.assign(1, {wakeRead_, POLLIN, 0});
            bool busy = usbBusy();
            for (const auto &l : listeners_)
                if (l.transport != TransportKind::Usb || !busy)
                    fds.push_back({l.fd, POLLIN, 0});
            for (const auto &c : connections_)
                fds.push_back({c->fd, static_cast<short>(POLLIN | (c->writing.empty() ? 0 : POLLOUT)), 0});
            timeout = pollTimeout();
        }
        ::poll(fds.data(), fds.size(), timeout);
        if (!running_)
            break;
        std::lock_guard lock(mutex_);
        char drain[64];
        while (::read(wakeRead_, drain, sizeof drain) > 0) {
        }
        for (const pollfd &p : fds) {
            if (!p.revents || p.fd == wakeRead_)
                continue;
            for (auto &l : listeners_)
                if (l.fd == p.fd)
                    accept(l);
            for (auto &c : connections_)
                if (c->fd == p.fd && !c->closed)
                    readFrom(*c);
        }
        uint32_t tick = now();
        if (shared_.controller.anyMoving() && tick - lastAdvance_ >= MOVE_TICK_MS) {
            shared_.controller.advance(tick);
            lastAdvance_ = tick;
        } else if (!shared_.controller.anyMoving()) {
            lastAdvance_ = tick;
        }
        auto reports = shared_.controller.takeReports();
        for (auto &c : connections_) {
            if (c->closed)
                continue;
            c->session->sendReports(reports);
            collect(*c);
            flush(*c);
        }
        std::erase_if(connections_, [](const auto &c) { return c->closed; });
    }
}

void Server::accept(Listener &l) {
    int fd = ::accept4(l.fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0)
        return;
    auto c = std::make_unique<Connection>();
    c->fd = fd;
    c->transport = l.transport;
    c->session = std::make_unique<Session>(shared_, nextId_++, l.transport,
                                           l.transport == TransportKind::Tcp ? &login_ : nullptr);
    connections_.push_back(std::move(c));
}

void Server::readFrom(Connection &c) {
    uint8_t buffer[4096];
    ssize_t n = ::read(c.fd, buffer, sizeof buffer);
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (n <= 0) {
        close(c, "closed by client");
        return;
    }
    termios t{};
    if (c.ptySlave >= 0 && tcgetattr(c.ptySlave, &t) == 0 &&
        cfgetospeed(&t) != speedOf(lineRate(shared_.controller, c.baud)))
        c.session->receiveGarbage(buffer, static_cast<size_t>(n));
    else
        c.session->receive(buffer, static_cast<size_t>(n));
}

void Server::collect(Connection &c) {
    uint32_t tick = now();
    for (Outgoing &o : c.session->takeOutput()) {
        uint32_t base = c.out.empty() || dueNow(c.lastDue, tick) ? tick : c.lastDue;
        c.lastDue = base + o.delayMs;
        c.out.push_back({c.lastDue, std::move(o.bytes), o.dropAfter, o.stallAfter});
    }
}

void Server::flush(Connection &c) {
    uint32_t tick = now();
    for (;;) {
        // One due item at a time, so that the pieces of a split reply go
        // out as separate writes.
        if (c.writing.empty()) {
            if (c.dropAfterWriting) {
                close(c, "dropped");
                return;
            }
            if (c.out.empty() || !dueNow(c.out.front().due, tick))
                return;
            c.writing = std::move(c.out.front().bytes);
            c.dropAfterWriting = c.out.front().dropAfter;
            if (c.out.front().stallAfter && c.ptySlave >= 0) {
                // Output suspended on the terminal: the client's writes wait
                // as they do behind a device that holds its line off. It is
                // held off before the reply goes, so that a client quick to
                // answer the reply cannot slip one more write through.
                ::tcflow(c.ptySlave, TCOOFF);
                c.session->note(EntryKind::Event, {}, "stalled");
            }
            c.out.pop_front();
        }
        const uint8_t *from = c.writing.data() + c.written;
        const size_t left = c.writing.size() - c.written;
        ssize_t n = c.transport == TransportKind::Serial ? ::write(c.fd, from, left)
                                                         : ::send(c.fd, from, left, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno != EAGAIN && errno != EINTR)
                close(c, "write failed");
            return;
        }
        c.written += static_cast<size_t>(n);
        if (c.written == c.writing.size()) {
            c.writing.clear();
            c.written = 0;
        }
    }
}

void Server::close(Connection &c, const char *why) {
    if (c.closed)
        return;
    c.session->note(EntryKind::Event, {}, why);
    // The link goes first, so that no client opens it once the terminal
    // can be handed out again.
    if (!c.ptyLink.empty())
        ::unlink(c.ptyLink.c_str());
    ::close(c.fd);
    if (c.ptySlave >= 0)
        ::close(c.ptySlave);
    c.closed = true;
}

} // namespace sim
