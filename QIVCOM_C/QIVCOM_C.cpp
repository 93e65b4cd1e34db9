// The smallest client of the communication library: opens the link with
// the stored settings, asks for the version, prints the reply and waits for
// a key.
#include "QIVCOM.h"

#include <cstdio>
#include <cstring>
#include <termios.h>
#include <unistd.h>

namespace {

// Waits for one key on a terminal; on anything else (a pipe, a file, no
// input at all) there is no key to wait for.
void WaitForKey() {
    if (!isatty(STDIN_FILENO))
        return;
    termios saved{};
    tcgetattr(STDIN_FILENO, &saved);
    termios raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    char key;
    [[maybe_unused]] ssize_t got = read(STDIN_FILENO, &key, 1); // returns on a key or the end of input
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

} // namespace

int main() {
    char buffer[1024];
    printf("QivCom DLL simple example.\n");
    int status = 0;
    if (QivComOpen() == 0) {
        printf("Unable to open QIV device.\n");
        status = 1;
    } else {
        strcpy(buffer, "ver\r");
        QivComWrite(buffer, 4);
        QivComWait4LF(2000);
        int waiting = QivComGetRxLen(0);
        unsigned n = waiting < 0 ? 0 : waiting > 1023 ? 1023 : static_cast<unsigned>(waiting);
        // Only what was read is printed, never the command left in the buffer.
        if (n == 0 || QivComReadString(buffer, n) < 0)
            buffer[0] = '\0';
        QivComClose();
        // A port that opens with nothing behind it answers nothing.
        if (buffer[0] == '\0') {
            printf("No reply from the QIV device.\n");
            status = 1;
        }
        printf("%s", buffer);
    }
    fflush(stdout);
    WaitForKey();
    return status;
}
