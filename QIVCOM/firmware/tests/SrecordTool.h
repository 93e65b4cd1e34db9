// Runs the srecord tools (srec_cat, srec_cmp) as independent peers that make
// and check image files.
#pragma once

#include <string>
#include <vector>

// Runs the program with the arguments, found on PATH; its exit status, or -1
// when it could not be started or did not exit normally.
int RunTool(const std::vector<std::string> &arguments);

// True when srec_cat can be run; the tests that use it fail with a hint when
// the srecord package is missing.
bool SrecordInstalled();
