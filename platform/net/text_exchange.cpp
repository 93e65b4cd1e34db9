/*
 * Collects peer text until a prompt appears, within a time bound and keeping only a bounded tail,
 * and sends answer lines with CR LF appended. Both go only through the Socket's receive and send
 * calls with timeouts.
 */
#include "net/text_exchange.h"

#include "sys/sys.h"

#include <algorithm>

namespace net {

std::string receiveUntil(Socket &socket, const std::string &prompt, uint32_t ms, size_t keep) {
    // keep never falls below the prompt's length, so a whole prompt always fits in the kept tail;
    // with keep 10 and prompt "Password: " it stays 10.
    keep = std::max(keep, prompt.size());
    sys::Deadline deadline(ms);
    std::string text;
    char buffer[1024];
    for (;;) {
        long n = socket.receive(buffer, sizeof buffer,
                                static_cast<int>(std::min<uint32_t>(deadline.remaining(), 0x7FFFFFFF)));
        // Zero or less means the peer closed, the time ran out or the receive failed; the text so
        // far is returned.
        if (n <= 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
        if (prompt.empty() || text.find(prompt) != std::string::npos)
            break;
        // Only the tail can still hold the start of a split prompt.
        if (text.size() > keep)
            text.erase(0, text.size() - keep);
        if (deadline.expired())
            break;
    }
    return text;
}

bool sendLine(Socket &socket, const std::string &text, int timeoutMs) {
    std::string line = text + "\r\n";
    return socket.send(line.data(), line.size(), timeoutMs) == static_cast<long>(line.size());
}

} // namespace net
