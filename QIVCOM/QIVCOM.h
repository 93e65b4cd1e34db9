// The exported functions of libQIVCOM.so. A C++ client sees them at global
// scope with C++ linkage, so that their type-qualified names are the ones the
// library exports and that it binds to; each is also exported under its plain
// C name, except QivComOpenEx, and a C client that includes this header binds
// to those.
#pragma once

#include "QIVCOMProtocol.h"
#include "core/QivComStruct.h"

double QivComGetDLLVersion();
int QivComOpen();
#ifdef __cplusplus
int QivComOpenEx(_QivComStruct *settings, int unused); // no plain C name
#endif
int QivComClose();
int QivComIsOpen();
int QivComInterfaceVersion();

int QivComWriteString(char *text);
int QivComWrite(char *bytes, unsigned count);
int QivComReadString(char *buffer, unsigned n);
int QivComRead(char *buffer, unsigned n);
int QivComGetRxLen(unsigned character);
int QivComWait4LF(unsigned ms);
void QivComDumpRx();

int QivComShowSetup();
int QivComShowDownLoad();
int QivComShowUpLoad();
int QivComShowDRO();

void QivComDebug(int level);
int QivComUserMessage(char *text);
