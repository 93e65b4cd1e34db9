// A client of libQIVCOM.so bound the way the console example is, by the
// C++ export names; it runs the exports in a client's order and prints each
// result for the test that started it.
#include "QIVCOM.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace {

// An open with settings of the client's own, to the port the test names:
// an open that failed would wait on the setup dialog for a user.
int OpenToTestPort() {
    _QivComStruct settings{};
    settings.Type = 3;
    settings.IPAddress = 0x7F000001;
    const char *port = getenv("QIVCOM_CLIENT_PORT");
    settings.IPPort = port ? static_cast<uint32_t>(atoi(port)) : 0;
    settings.RxTimeOut = 1000;
    settings.TxTimeOut = 1000;
    return QivComOpenEx(&settings, 0);
}

} // namespace

int main() {
    // A client that ends with the link open: the library closes it as it unloads.
    if (getenv("QIVCOM_CLIENT_LEAVE_OPEN")) {
        printf("openex %d\n", OpenToTestPort());
        return 0;
    }
    char text[] = "VER\r";
    char message[] = "hello";
    char buffer[256] = {};
    printf("version %.1f\n", QivComGetDLLVersion());
    // One call per statement: the order of a call's arguments is not fixed.
    int isOpen = QivComIsOpen();
    int interface = QivComInterfaceVersion();
    printf("closed %d %d %d\n", isOpen, interface, QivComRead(buffer, 1));
    printf("message %d\n", QivComUserMessage(message));
    QivComDebug(0);
    int opened = QivComOpen();
    isOpen = QivComIsOpen();
    printf("open %d %d %d\n", opened, isOpen, QivComInterfaceVersion());
    // Missing buffers are refused, in framed mode as in text form.
    int nullWrite = QivComWrite(nullptr, 4);
    int nullRead = QivComRead(nullptr, 1);
    printf("null %d %d %d\n", nullWrite, nullRead, QivComReadString(nullptr, 1));
    printf("write %d\n", QivComWrite(text, 4));
    printf("wait %d\n", QivComWait4LF(2000));
    int n = QivComGetRxLen(0);
    printf("read %d %s", QivComReadString(buffer, static_cast<unsigned>(n)), buffer);
    printf("writestring %d\n", QivComWriteString(text));
    QivComWait4LF(2000);
    QivComDumpRx();
    printf("dumped %d\n", QivComGetRxLen(0));
    // The plain names lead to the same functions; QivComOpenEx has none.
    auto plainIsOpen = reinterpret_cast<int (*)()>(dlsym(RTLD_DEFAULT, "QivComIsOpen"));
    printf("plain %d %d\n", plainIsOpen ? plainIsOpen() : -99,
           dlsym(RTLD_DEFAULT, "QivComOpenEx") == nullptr);
    int closed = QivComClose();
    printf("close %d %d\n", closed, QivComIsOpen());
    opened = OpenToTestPort();
    printf("openex %d %d\n", opened, QivComIsOpen());
    QivComClose();
    return 0;
}
