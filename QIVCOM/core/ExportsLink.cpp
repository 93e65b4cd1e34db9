// The exports of the link, text, window and debugging families.
#include "../QIVCOM.h"
#include "ExportGuard.h"
#include "TheCom.h"

#include <climits>
#include <cstring>

namespace {

// What the exports return for a missing buffer, as the protocol exports do.
constexpr int BAD_ARGUMENT = -4;

} // namespace

double QivComGetDLLVersion() {
    return QIVCOM_DLL_VERSION;
}

int QivComOpen() {
    // Takes the same path as QivComOpenEx with no settings and a second argument of 0.
    return theCom.OpenEx(nullptr, 0);
}

int QivComOpenEx(_QivComStruct *settings, int unused) {
    return theCom.OpenEx(settings, unused);
}

int QivComClose() {
    // The link is closed first, and its result is kept; the tray icon and frame are removed only
    // when a host exists and has a frame, and that teardown never changes the value returned.
    int result = theCom.Close();
    if (QivComHost *host = theCom.Host(); host && host->HasFrame()) {
        host->SetTrayIcon(0);
        host->DestroyFrame();
    }
    return result;
}

int QivComIsOpen() {
    return Guarded(0, [] { return theCom.IsOpen(); });
}

int QivComInterfaceVersion() {
    return Guarded(-1, [] { return theCom.InterfaceVersion(); });
}

int QivComWrite(char *bytes, unsigned count) {
    return Guarded(0, [&] {
        // A count that the result cannot report is refused, never sent.
        if (count > INT_MAX)
            return 0;
        // The count is checked before the pointer, so a null buffer with a count above INT_MAX
        // gives 0 rather than -4.
        if (!bytes)
            return BAD_ARGUMENT;
        // In wrapper mode the bytes go through WriteWrap at index 0. The cast to int cannot
        // overflow because counts above INT_MAX were refused above.
        if (theCom.m_WrapperMode)
            return theCom.WriteWrap(0, static_cast<int>(count), bytes);
        return theCom.Write(bytes, count);
    });
}

int QivComWriteString(char *text) {
    // A null string gives 0 here, not -4. The length comes from strlen and the call goes through
    // QivComWrite, so the count limit and wrapper mode apply as they do to any write.
    return Guarded(0, [&] { return text ? QivComWrite(text, static_cast<unsigned>(strlen(text))) : 0; });
}

int QivComReadString(char *buffer, unsigned n) {
    // This export and QivComRead differ only in the flag they pass to Read.
    return Guarded(0, [&] { return buffer ? theCom.Read(buffer, n, true) : BAD_ARGUMENT; });
}

int QivComRead(char *buffer, unsigned n) {
    return Guarded(0, [&] { return buffer ? theCom.Read(buffer, n, false) : BAD_ARGUMENT; });
}

int QivComGetRxLen(unsigned character) {
    // Only the low 8 bits of the character are used, so 0x10A is looked for as 0x0A.
    return Guarded(0, [&] { return theCom.GetRxLen(static_cast<uint8_t>(character)); });
}

int QivComWait4LF(unsigned ms) {
    return Guarded(0, [&] { return theCom.Wait4LF(ms); });
}

void QivComDumpRx() {
    Guarded([] { theCom.DumpRx(); });
}

int QivComShowSetup() {
    return Guarded(0, [] { return theCom.ShowSetup(); });
}

int QivComShowDownLoad() {
    return Guarded(0, [] { return theCom.ShowDownLoad(); });
}

int QivComShowUpLoad() {
    return Guarded(0, [] { return theCom.ShowUpLoad(); });
}

int QivComShowDRO() {
    return Guarded(0, [] { return theCom.ShowDRO(); });
}

void QivComDebug(int level) {
    Guarded([&] { theCom.Debug(level); });
}

int QivComUserMessage(char *text) {
    return Guarded(0, [&] {
        // A null text logs nothing; both cases return 0.
        if (text)
            theCom.LogText(LogColour::Grey, text);
        return 0;
    });
}
