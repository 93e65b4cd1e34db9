// A client built with the library's own include folder and nothing else:
// the public header stands on its own.
#include "QIVCOM.h"

#include <cstdio>

int main() {
    printf("version %.1f open %d\n", QivComGetDLLVersion(), QivComIsOpen());
    return 0;
}
