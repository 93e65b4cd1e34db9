// The program mode that a firmware file's name carries, as in "mc_M10.hex".
#pragma once

// The number after the last 'M' (either case) that is followed by a digit in
// the file name before its first '.'; 0 when there is none. The file name is
// the part of the path after the last '/' or '\'.
unsigned ModeFromFileName(const char *path);
