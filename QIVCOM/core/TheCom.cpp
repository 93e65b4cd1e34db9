// The library's two objects, built when it is loaded: the communication
// object, then the start-up that gives it its windows and poll timer. The
// layers below may write warnings to std::cerr while the object reads the
// registry, so the standard streams are set up first: <iostream>
// initialises them ahead of the definitions of this file.
#include <iostream>

#include "TheCom.h"
#include "windows/QivComApp.h"

CQivCom theCom;
CQIVCOMApp theApp;

namespace {

const bool started = theApp.InitInstance(theCom);

} // namespace
