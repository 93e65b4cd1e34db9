// The two questions the link asks the controller on its own: whether a
// feature is available, and the interface version.
#include "ComPort.h"
#include "ReplyParsers.h"
#include "version/VersionLine.h"

namespace {
constexpr size_t kReplySize = 512;
}

int CComPort::IsAvail(const char *name) {
    if (!IsOpen())
        return 0;
    Operation query(*this);
    DumpRx();
    std::string request = std::string("IsAvail ") + name + "\r";
    WriteString(request.c_str());
    uint32_t lf = Wait4LF(1000);
    if (LostInOperation())
        return 0; // the link's box has said why nothing came
    if (lf == 0) {
        Box("Timeout!", "IsAvail()", BoxButtons::Ok, BoxIcon::None);
        return 0;
    }
    return ParseIsAvailReply(ReadLine(lf, kReplySize - 1));
}

float CComPort::GetInterfaceVersion() {
    if (!IsOpen())
        return 0.0f;
    Operation query(*this);
    DumpRx();
    WriteString("VER\r");
    uint32_t lf = Wait4LF(300);
    if (LostInOperation())
        return 0.0f;
    if (lf == 0) {
        Box("Timeout!", "GetInterfaceVersion()", BoxButtons::Ok, BoxIcon::None);
        return 0.0f;
    }
    float version = ParseVersionLine(ReadLine(lf, kReplySize - 1)).version;
    // The reply's second line is dropped.
    if (uint32_t second = Wait4LF(300))
        ReadLine(second, 0);
    return version;
}
