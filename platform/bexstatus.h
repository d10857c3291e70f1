// Status listings for a developer at the telnet shell (and the node manager's hourly banner):
// nodes, applications and instances. They only read state and print to the screen.
//
// Long listings are gathered into texts of a few kilobytes before they are queued, so that
// thousands of lines neither overflow the log's bounded backlog nor interleave with other
// output; the pauses between parts use the shell's delay (BexTelSetDelay).
#pragma once

#include <cstdint>

void BexNodeShow();
void BexAppShow();
// The active instances of one application (1..4096) and its history.
void BexInstShow(uint16_t appId);
void BexInstShowAll();
// Runs instance dump operations: instance 0 every instance, 0xFFFF every active one, 0xFFFC
// the daemon, any other id that instance.
void BexInstDump(uint16_t appId, uint16_t instId, uint32_t param);

// Ticks between two status banners of the node manager (3,600 unless a test sets it).
void BexSetBannerTicks(uint32_t ticks);
uint32_t BexBannerTicks();
