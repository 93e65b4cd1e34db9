// The 1-Wire page (panel 4): the filter-wheel fields of one device's
// record, edited and saved back with a new page CRC, one parameter record
// of the module's memory, and the records of both devices printed or
// cleared.
#pragma once

#include "OneWireRecord.h"

// The record last read from (or saved to) the selected device, and the
// local buffer that only Dump1WLocalBuffer prints.
extern OneWireRecord MainRecord, AuxRecord;

void ReadMain1Wire(void);
void UpdateROMParameters(unsigned short n);
unsigned short FlipShort(unsigned short value);
void Dump1Wire(void);
void Clear1Wire(void);
void Dump1WLocalBuffer(void);

void RegisterOneWireCallbacks(void);
int F1Wire(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
