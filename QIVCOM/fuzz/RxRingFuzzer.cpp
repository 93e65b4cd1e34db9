// Feeds arbitrary byte streams through the receive ring: pulls over a USB
// device socket, line and byte reads, packet searches and removals in both
// text and framed mode, and the version-line parse. After every step the
// ring must hold what it held before with at most one run of bytes taken
// out, in order, and its indexes must stay in range.
#include "core/QivCom.h"
#include "registry/registry.h"
#include "version/VersionLine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint32_t RING_SIZE = 64;

struct Harness {
    CQivCom *com = nullptr;
    int peer = -1;
    std::deque<uint8_t> pending; // sent to the library, not pulled yet
};

Harness *harness = nullptr;
std::string folder;

void RemoveFolder() {
    std::filesystem::remove_all(folder);
}

std::vector<uint8_t> RingContents(const CQivCom &com) {
    std::vector<uint8_t> bytes;
    for (uint32_t p = com.m_RxTail; p != com.m_RxHead; p = (p + 1) % com.m_RxSize)
        bytes.push_back(com.m_pRxBuffer[p]);
    return bytes;
}

// `after` is `before` with at most one run of bytes removed.
bool OneRunRemoved(const std::vector<uint8_t> &before, const std::vector<uint8_t> &after) {
    if (after.size() > before.size())
        return false;
    size_t removed = before.size() - after.size();
    size_t prefix = 0;
    while (prefix < after.size() && before[prefix] == after[prefix])
        ++prefix;
    for (size_t i = prefix; i < after.size(); ++i)
        if (before[i + removed] != after[i])
            return false;
    return true;
}

void CheckIndexes(const CQivCom &com) {
    if (com.m_RxSize != RING_SIZE || com.m_RxHead >= com.m_RxSize || com.m_RxTail >= com.m_RxSize ||
        com.RxWaiting() > com.m_RxSize - 1)
        abort();
}

Harness *Start() {
    char root[] = "/tmp/qivcom-fuzz-XXXXXX";
    folder = mkdtemp(root);
    std::atexit(RemoveFolder);
    setenv("QIV_REGISTRY", folder.c_str(), 1);
    setenv("QIV_USB_DIR", folder.c_str(), 1);
    {
        registry::Key key;
        key.create(QIV_REGISTRY_KEY);
        key.setDWord("Type", 2);
        key.setDWord("AutoDetect", 0);
        key.setDWord("RxSize", RING_SIZE);
        key.setDWord("RxTimeOut", 0);
    }
    int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    snprintf(address.sun_path, sizeof address.sun_path, "%s/qiv0", folder.c_str());
    if (bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        listen(listener, 1) != 0)
        abort();
    auto *h = new Harness;
    h->com = new CQivCom;
    if (h->com->Open() != 1)
        abort();
    h->peer = accept(listener, nullptr, nullptr);
    close(listener);
    return h;
}

// Bytes sent that the library has not pulled yet: they wait in the driver.
size_t NotPulled(CQivCom &com) {
    usb::UsbRxStatus status{};
    uint32_t returned = 0;
    if (!com.m_Usb.ioctl(usb::IOCTL_USB_GET_RX_STATUS, nullptr, 0, &status, sizeof status, returned))
        abort();
    return status.RxCount;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (!harness)
        harness = Start();
    Harness &h = *harness;
    CQivCom &com = *h.com;
    // Each input starts from an empty ring and an empty driver.
    com.m_WrapperMode = 0;
    com.DumpRx();
    h.pending.clear();

    size_t at = 0;
    auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
    while (at < size) {
        uint8_t op = next();
        std::vector<uint8_t> before = RingContents(com);
        switch (op % 8) {
        case 0: { // the controller sends a chunk
            size_t length = std::min<size_t>(next(), size - at);
            if (length && send(h.peer, data + at, length, 0) != static_cast<ssize_t>(length))
                abort();
            h.pending.insert(h.pending.end(), data + at, data + at + length);
            at += length;
            com.RxBufferUpdate();
            break;
        }
        case 1:
            com.GetRxLen(next());
            break;
        case 2: {
            uint32_t n = next() % RING_SIZE;
            char buffer[RING_SIZE + 1];
            int got = com.Read(buffer, n, op & 8);
            if (got != -8 && got != static_cast<int>(n))
                abort();
            break;
        }
        case 3:
        case 4: {
            CanPacket record{};
            record.DevNum = next();
            record.CmdNum = next();
            record.Index = next();
            uint32_t position = 0;
            if (com.RxBufferSearch(record, 0, &position, op % 8 == 4) == 0 &&
                (record.Start != CAN_START || position >= RING_SIZE))
                abort();
            break;
        }
        case 5: {
            int result = com.RxBufferRemove(next() % RING_SIZE);
            if (result != 0 && result != -17 && result != -18)
                abort();
            if (result != 0 && RingContents(com) != before)
                abort();
            break;
        }
        case 6:
            com.m_WrapperMode ^= 1;
            break;
        case 7: {
            size_t length = std::min<size_t>(next(), size - at);
            std::string line(reinterpret_cast<const char *>(data + at), length);
            at += length;
            VersionLine parsed = ParseVersionLine(line);
            if (parsed.bootCode > 1 || std::isnan(parsed.version))
                abort();
            break;
        }
        }
        CheckIndexes(com);
        // The step may have pulled some of the pending bytes behind what was
        // there; of all that, at most one run may have gone, and a pull alone
        // takes nothing away.
        size_t pulled = h.pending.size() - NotPulled(com);
        std::vector<uint8_t> combined = before;
        combined.insert(combined.end(), h.pending.begin(),
                        h.pending.begin() + static_cast<ptrdiff_t>(pulled));
        h.pending.erase(h.pending.begin(), h.pending.begin() + static_cast<ptrdiff_t>(pulled));
        std::vector<uint8_t> after = RingContents(com);
        // In wrapper mode a pull also takes out every report it finds, so
        // more than one run may go; the indexes above are still checked.
        if (!com.m_WrapperMode && (!OneRunRemoved(combined, after) || (op % 8 == 0 && after != combined)))
            abort();
    }
    return 0;
}
