// The pictures on the IDE's toolbar buttons.
#pragma once

// Registers one 16 by 15 pixel icon per toolbar button, under the id of the
// command the button gives, and the program's icon; once per process,
// before the frame is built.
void RegisterToolbarImages();
