/* A C client of the public header: it compiles as C and binds to the
 * library's plain C names. */
#include "QIVCOM.h"

#include <stdio.h>

int main(void) {
    _QivComStruct settings = {0};
    QivComWindowHandle window = 0;
    printf("version %.1f open %d record %u report %d\n", QivComGetDLLVersion(), QivComIsOpen(),
           (unsigned)sizeof settings, QivComReportUnRegister(window));
    return 0;
}
