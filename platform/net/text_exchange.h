// The controller's text exchange over TCP/IP, as its login uses it: text is
// collected until a prompt shows, and answers go out as lines.
#pragma once

#include "net/socket.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace net {

// Receives text until `prompt` shows in it (with an empty prompt, until the
// first text came), the peer closes or `ms` pass. A prompt split over
// several segments is still seen. Returns the text, of which at most the
// last `keep` bytes are kept while no prompt has shown.
std::string receiveUntil(Socket &socket, const std::string &prompt, uint32_t ms, size_t keep = 1024);

// Sends `text` and CR LF within `timeoutMs` (forever when negative); true
// when the whole line went out.
bool sendLine(Socket &socket, const std::string &text, int timeoutMs = -1);

} // namespace net
