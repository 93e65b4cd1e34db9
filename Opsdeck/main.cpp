/*
 * Hands the arguments to opsdeck_main, whose result becomes the exit status.
 */
#include "Opsdeck.h"

int main(int argc, char *argv[]) {
    return opsdeck_main(argc, argv);
}
