// The plain C names of the exports. Each leads to the function of the same
// name with C++ linkage; QivComOpenEx has no plain name.
#include "../QIVCOM.h"

namespace plain_names {
extern "C" {

double QivComGetDLLVersion() {
    return ::QivComGetDLLVersion();
}
int QivComOpen() {
    return ::QivComOpen();
}
int QivComClose() {
    return ::QivComClose();
}
int QivComIsOpen() {
    return ::QivComIsOpen();
}
int QivComInterfaceVersion() {
    return ::QivComInterfaceVersion();
}
int QivComWriteString(char *text) {
    return ::QivComWriteString(text);
}
int QivComWrite(char *bytes, unsigned count) {
    return ::QivComWrite(bytes, count);
}
int QivComReadString(char *buffer, unsigned n) {
    return ::QivComReadString(buffer, n);
}
int QivComRead(char *buffer, unsigned n) {
    return ::QivComRead(buffer, n);
}
int QivComGetRxLen(unsigned character) {
    return ::QivComGetRxLen(character);
}
int QivComWait4LF(unsigned ms) {
    return ::QivComWait4LF(ms);
}
void QivComDumpRx() {
    ::QivComDumpRx();
}
int QivComShowSetup() {
    return ::QivComShowSetup();
}
int QivComShowDownLoad() {
    return ::QivComShowDownLoad();
}
int QivComShowUpLoad() {
    return ::QivComShowUpLoad();
}
int QivComShowDRO() {
    return ::QivComShowDRO();
}
void QivComDebug(int level) {
    ::QivComDebug(level);
}
int QivComUserMessage(char *text) {
    return ::QivComUserMessage(text);
}

} // extern "C"
} // namespace plain_names
