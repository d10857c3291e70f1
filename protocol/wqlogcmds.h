// The message layer's shell commands that switch its log modules in the logging client.
#pragma once

#include <cstdint>

// Module logging at print level 2 (wqlogon), 3 (wqloglow) or 4 (wqlogdtl): module 0 opens
// the layer's modules 802 to 821 and 852 to 871, any other number that one module.
void wqlogon(uint32_t module);
void wqloglow(uint32_t module);
void wqlogdtl(uint32_t module);
// Closes the layer's modules and sets the levels back to 1 and 3.
void wqlogoff();

// Registers the four commands with the debug shell (called by QvxMsgInit).
void QvxRegisterWqLogCmds();
