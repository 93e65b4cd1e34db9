// A libQIVCOM.so that reports the version named by QIVCOM_REPORTED_VERSION,
// for the program's check of the library it was loaded with. It has only
// the exports the program binds to, and no link: QivComOpen fails, so a
// program that goes past the version check says so with its own box.
#include "QIVCOM.h"

#include <cstdlib>

double QivComGetDLLVersion() {
    const char *version = std::getenv("QIVCOM_REPORTED_VERSION");
    return version ? std::strtod(version, nullptr) : 0.0;
}

void QivComDebug(int) {}

int QivComUserMessage(char *) {
    return 0;
}

int QivComOpen() {
    return 0;
}

int QivComInterfaceVersion() {
    return 0;
}

int QivComShowSetup() {
    return 0;
}

int QivComShowDownLoad() {
    return 0;
}

int QivComClose() {
    return 0;
}
