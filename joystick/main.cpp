/*
 * Hands the command line to joystick_main and exits with its result.
 */
#include "joystick.h"

int main(int argc, char *argv[]) {
    return joystick_main(argc, argv);
}
