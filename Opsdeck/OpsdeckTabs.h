// The tab sheets beyond the Run sheet: Setup and Joystick (with the slide
// handler's steps), Stage (nosepiece, X/Y, slide loader), Piezo and the
// arm. Their callbacks are bound by name from the panel file.
#pragma once

#include "Opsdeck.h"

#include <string>

// An ASCII query sent as the dispatcher sends it; true, with the ":A %d"
// number in *value, only when the link is online and the reply carried
// it. A failed query leaves *value alone.
bool Ovrix_Ask(const char *line, int *value);
// A command line sent as the dispatcher sends it; true when the link is
// online and the controller took it.
bool Ovrix_Do(const char *line);
// Why the line last sent by Ovrix_Ask or Ovrix_Do came to nothing (link
// lost, not online, no reply, refused, no value), then what that means
// (when given): "WHERE X got no reply from the controller: X1 was not
// taught." After a lost link, a second line says how to open it again.
std::string step_failure(const char *line, const std::string &consequence);
// The same in a popup titled `title`.
void step_failed(const char *title, const char *line, const std::string &consequence);
// A command line that is a step of its own (Ovrix_Do): when the controller
// did not take it, the user is told so once (step_failed) and the result
// is false.
bool send_step(const char *title, const char *line, const std::string &consequence);
// Frames to modules go out only while online; otherwise the user is told
// that `step` was not sent, and the result is false.
bool frame_step(const char *title, const char *step);
// A busy query to the module: true when it answered. After a frame that has
// no reply of its own it tells whether the frame reached a module.
bool module_answers(int module);

// Sends "JOYSTICK X%c Y%c C%c R%c T%c Z%c " with each sign '+' or '-'
// (X and Y always alike) as a step of the sheet titled `title`.
void send_joystick(const char *title, char xy, char c, char r, char t, char z);

// '+' for a direction switch at 1, else '-'.
char switch_sign(int panel, int control);

// The slide handler's steps 1..12 (another step does nothing); both
// return 1.
int SlideZ_Teach(int step);
int SlideZ_Go(int step);

// The slide loader: 1 while the next PUT/GET press appends a get, 0 a put.
extern int slide_toggle;

// The piezo module's output: the frame {11, '>', the value's low byte, ':'}.
// Returns 1.
int set_piezo_output(int channel, int value);

OPSDECK_CALLBACK(Ovrix_Setup_Axis);
OPSDECK_CALLBACK(Ovrix_Setup_Set_Axis);
OPSDECK_CALLBACK(Ovrix_Setup_Save);
OPSDECK_CALLBACK(Ovrix_Joy);
OPSDECK_CALLBACK(SlideZ_Store);
OPSDECK_CALLBACK(SlideZ_Move);
OPSDECK_CALLBACK(Macro_Slide_Handler_Save_Setup);
OPSDECK_CALLBACK(Nose_Go);
OPSDECK_CALLBACK(Nose_Home);
OPSDECK_CALLBACK(Stage_XYStore);
OPSDECK_CALLBACK(Stage_Getxy);
OPSDECK_CALLBACK(Macro_Slide_Operate);
OPSDECK_CALLBACK(Piezo_Control);
OPSDECK_CALLBACK(Piezo_Save1);
OPSDECK_CALLBACK(Piezo_Save2);
OPSDECK_CALLBACK(Piezo_Go1);
OPSDECK_CALLBACK(Piezo_Go2);
OPSDECK_CALLBACK(Ovrix_Vac);
OPSDECK_CALLBACK(Ovrix_Vac_Poll);
OPSDECK_CALLBACK(Ovrix_Robot_Joy);
OPSDECK_CALLBACK(Ovrix_Robot_Goto);
OPSDECK_CALLBACK(Ovrix_Robot_Goto_Tick);
OPSDECK_CALLBACK(Ovrix_Teach_Teach);
OPSDECK_CALLBACK(Ovrix_Teach_Control_Context);
// Mode 1 starts a goto to the station and slot, any other mode teaches
// them; returns 1. Stations above 100 are the two fixed reaches (slot 1
// or another).
int Ovrix_Teach_Control(int mode, int station, int slot);
// 1 while a goto moves the robot.
int robot_goto_running(void);
// The read-out: 0 zeroes X, 1 zeroes Y, 2 only reads, 3 shows X and Y
// relative to their zeros in the sheet's units. Returns 1.
int DRO_Ctrl(int what);
OPSDECK_CALLBACK(DRO_Poll);
OPSDECK_CALLBACK(DRO_Zero_X);
OPSDECK_CALLBACK(DRO_Zero_Y);
OPSDECK_CALLBACK(DRO_Zero_Z);
OPSDECK_CALLBACK(DRO_Power);
// Turns (x, y) about the origin by `angle` radians, each coordinate cut
// toward zero; false, with x and y left alone, when the turned position
// lies outside the controller's position range (that of int).
bool compute_offs(double angle, int *x, int *y);
// One rotation correction: the stage's X/Y position turned through B's
// turn since the last one. No move when a position did not come, when B
// has not turned or when the turned position is out of range; the result
// then says why (empty when the correction was made or none was needed).
std::string correct_theta(void);
// Forgets the B position of the last correction.
void rotation_reset(void);
OPSDECK_CALLBACK(Test_Zero_Cmd);
OPSDECK_CALLBACK(Test_Reset_Cmd);
OPSDECK_CALLBACK(Test_Read_Cmd);
OPSDECK_CALLBACK(Test_Auto_Sw);
OPSDECK_CALLBACK(Test_Timer);
OPSDECK_CALLBACK(Robot_Scara_Compute);
OPSDECK_CALLBACK(Robot_Scara_Make_List);
OPSDECK_CALLBACK(Scara_Robot_Arm_Add_Move);
OPSDECK_CALLBACK(Scara_Robot_Motors_Off);
OPSDECK_CALLBACK(Scara_Robot_Motors_On);
OPSDECK_CALLBACK(Scara_Robot_Zero_Arms);
