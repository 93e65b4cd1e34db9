#include "TheCom.h"

CQivCom theCom;
