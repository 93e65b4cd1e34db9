// The module kinds the simulator knows, each with its command table. Every
// kind takes the common commands (busy, identify, parameter index, 1-Wire)
// and adds its own.
#pragma once

#include "sim/module.h"

#include <string>
#include <vector>

namespace sim {

// Busy, identify, parameter index and 1-Wire record commands.
void addCommonCommands(ModuleKind &kind);
ModuleKind withCommonCommands(ModuleKind kind);

// A read that answers the count asked for with a value of the module, low
// byte first; a write that hands the value it carries to the module.
BinaryCommand readerOf(uint32_t (*read)(const Module &));
BinaryCommand writerOf(void (*write)(Module &, uint32_t));

// A command byte the module's kind does not know, taken as a register of
// the module: a read answers its value, a write stores the data.
const BinaryCommand &registerRead();
const BinaryCommand &registerWrite();
// `kind` with register reads for the command bytes in `reads` and register
// writes for those in `writes`: commands that programs send to a kind (the
// library's speed test sends a motor's to every module it does not know
// otherwise) whose meaning for the kind no program relies on.
ModuleKind withRegisterCommands(ModuleKind kind, const std::string &reads, const std::string &writes);

// The ten-byte DSP block: a read answering it, a write storing it.
BinaryCommand dspRead();
BinaryCommand dspWrite();

// The filter wheel's memory set-up, read and one-byte write, and its DSP
// block writes; `memoryKey` names a byte of `Module::memory`.
void addFilterWheelMemory(ModuleKind &kind);
uint32_t memoryKey(uint8_t space, uint16_t address);
// The filter wheel's damping values behind the index frame (its index
// command must be in the table already).
void addFilterWheelDamping(ModuleKind &kind);

// The joystick commands of motor modules: speeds written and read back, the
// joystick on and off, its status byte.
void addJoystickCommands(ModuleKind &kind);

// A motor's status bytes, unless a test pinned them: the module status has
// bit 6 set while the CW limit switch is off and bit 7 while the CCW one is
// off; the motor status has bit 0 set while the axis stands idle.
uint8_t moduleStatusOf(const Module &m);
uint8_t motorStatusOf(const Controller &c, const Module &m);

const ModuleKind &motorKind();
const ModuleKind &motorVariantKind(); // the "VRAKU" motor
const ModuleKind &motorLKind();       // "VRAKL"
const ModuleKind &motorEKind();       // "VRAKE"
const ModuleKind &motorOKind();       // "VRAKO"
const ModuleKind &filterWheelKind();
const ModuleKind &ioKind();
const ModuleKind &piezoKind();
const ModuleKind &nosepieceKind();
const ModuleKind &slideLoaderKind();
const ModuleKind &grivKind();
const ModuleKind &pluvaKind();
const ModuleKind &nubreKind();

// Every kind, in a fixed order; and a kind by its key (nullptr if none).
std::vector<const ModuleKind *> allKinds();
const ModuleKind *kindByKey(const std::string &key);

} // namespace sim
