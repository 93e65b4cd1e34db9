// The mode page (panel 6): the mode byte's bits 0..6, the mode flag, the
// byte parameter and the two 16-bit parameters, written together; and a
// new system check.
#pragma once

void RegisterModeCallbacks(void);
int Mode(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
