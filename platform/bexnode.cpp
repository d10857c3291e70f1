// Nodes: until TCP nodes exist, no node is ever in use.
#include "platform/bex_private.h"
#include "platform/bexmem.h"

bool BexNodeInUse(uint32_t) { return false; }
void BexNodeDispatch(uint32_t, CMessage* msg) { BexFreeMem(msg); }
uint32_t BexNodeLastIp(uint32_t) { return 0; }
