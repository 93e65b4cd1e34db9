#include "QIVDWLD.h"

// The program's one application object, built before main runs.
CQIVDWLDApp theApp;

int main(int argc, char **argv) {
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            theApp.m_CommandLine += ' ';
        theApp.m_CommandLine += argv[i];
    }
    return theApp.Run();
}
