// The library's one communication object, which every export works on.
#pragma once

#include "QivCom.h"

extern CQivCom &theCom;
