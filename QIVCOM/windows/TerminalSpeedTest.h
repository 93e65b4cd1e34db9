// The speed test run from the transaction window's menu: the window is
// where the table goes.
#pragma once

class CQivCom;
class CTerminal;

void RunTerminalSpeedTest(CQivCom &com, CTerminal &terminal);
