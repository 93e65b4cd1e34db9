// The exported functions of libQIVCOM.so. They are declared at global scope
// with C++ linkage, so that their type-qualified names are the ones the
// library exports and that clients bind to; each is also exported under its
// plain C name, except QivComOpenEx.
#pragma once

#include "QIVCOMProtocol.h"
#include "core/QivComStruct.h"

double QivComGetDLLVersion();
int QivComOpen();
int QivComOpenEx(_QivComStruct *settings, int unused);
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
