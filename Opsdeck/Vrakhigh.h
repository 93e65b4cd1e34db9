// Single-axis ASCII routines: where an axis is, setting its position and
// its speed. Each sends one line and reads one reply line.
#pragma once

// "WHERE %c \r": the ":A" number of the reply, -1 when it has none.
int where_axis(char axis);
// "HERE %c=%d\r" / "SPEED %c=%d\r": the number of reply characters read.
int here_axis(char axis, int value);
int speed_axis(char axis, int value);
