// The damping page (panel 2): opened from the main panel, it saves and
// reads back the four damping values of the axis chosen on it.
#pragma once

void RegisterDampingCallbacks(void);
int Damp(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int DampSave(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int Refresh(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int DampCancel(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
