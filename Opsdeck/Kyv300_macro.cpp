// The frame recorder: keeps the frames last started and plays them back one
// at a time, each when the module addressed last has become idle.
#include "Kyv300.h"

int macro_list[MACRO_LIST_SIZE][4];
int macro_cnt = 0, macro_ptr = 0;

int macro_cmd(int op) {
    switch (op) {
    case 1:
        if (macro_cnt < MACRO_LIST_SIZE) {
            for (int i = 0; i < 4; ++i)
                macro_list[macro_cnt][i] = macro_buff[i];
            ++macro_cnt;
        }
        break;
    case 2:
        if (macro_ptr < macro_cnt && testbusy(macro_buff[0]) == 0) {
            for (int i = 0; i < 4; ++i)
                macro_buff[i] = macro_list[macro_ptr][i];
            ++macro_ptr;
            int module = macro_buff[0], command = macro_buff[1], count = macro_buff[2], value = macro_buff[3];
            put_cmd(module, command, count);
            writedata(value, count);
            // Every frame the program starts ends with its terminator; a
            // replayed one without it would leave the module waiting.
            put_end();
        }
        break;
    case 3:
        if (macro_cnt > macro_ptr)
            --macro_cnt;
        break;
    case 4:
        macro_cnt = macro_ptr = 0;
        break;
    default:
        break;
    }
    return 1;
}
