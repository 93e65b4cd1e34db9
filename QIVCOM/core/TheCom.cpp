// The object is built when the library is loaded. The layers below may
// write warnings to std::cerr while it reads the registry, so the standard
// streams are set up first: <iostream> initialises them ahead of the
// definitions of this file.
#include <iostream>

#include "TheCom.h"

CQivCom theCom;
