/*
 * Sends single-axis ASCII commands over the high-level channel, and reads one reply of at most
 * AXIS_REPLY_MAX characters into a stack buffer one byte larger. where_axis parses that reply into
 * a number; here_axis and speed_axis return the character count that exchange reports.
 */
#include "Vrakhigh.h"

#include "Kyv300.h"

#include <cstdio>

namespace {

constexpr int AXIS_REPLY_MAX = 20;

int exchange(const char *command, char *reply) {
    put_high_level(command);
    return get_high_level(reply, AXIS_REPLY_MAX);
}

} // namespace

int where_axis(char axis) {
    char command[32], reply[AXIS_REPLY_MAX + 1];
    std::snprintf(command, sizeof command, "WHERE %c \r", axis);
    exchange(command, reply);
    return parse_value(reply);
}

int here_axis(char axis, int value) {
    char command[32], reply[AXIS_REPLY_MAX + 1];
    std::snprintf(command, sizeof command, "HERE %c=%d\r", axis, value);
    return exchange(command, reply);
}

int speed_axis(char axis, int value) {
    char command[32], reply[AXIS_REPLY_MAX + 1];
    std::snprintf(command, sizeof command, "SPEED %c=%d\r", axis, value);
    return exchange(command, reply);
}
