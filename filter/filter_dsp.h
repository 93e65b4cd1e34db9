// The DSP page (panel 3): the module's DSP block and settle time, read when
// the page opens and written on its buttons, and the two wheel axes'
// switches and offsets.
#pragma once

// The DSP block as last read; valid only when that read brought it whole.
extern unsigned char DSP[10];
extern int DspRead;

void RegisterDspCallbacks(void);
int SetDSP(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int UpdateDSP(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int UpdateDSPExt(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int SettleTime(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int Done(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int Axis1_OnOff(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int Axis2_OnOff(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int Axis1_SetOffset(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int Axis2_SetOffset(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
