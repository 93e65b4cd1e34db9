/*
 * Entry point that passes the command-line arguments to filter_main and returns its result as the
 * exit status.
 */
#include "filter.h"

int main(int argc, char *argv[]) {
    return filter_main(argc, argv);
}
