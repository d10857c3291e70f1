// Internals of the node pool shared by the node reader, the dispatch task, the post daemon
// and start-up.
#pragma once

#include <cstdint>

#include "platform/bexdef.h"
#include "platform/bexnode.h"

// Allocates the node table once (later starts keep it); 0 for a count outside 1..10240.
[[nodiscard]] int BexNodeTableInit(uint32_t maxNodes);
// Creates the node manager application and posts BEX_POWERON to it; 1 on success.
[[nodiscard]] int BexNodePoolInit();
// Closes a node for a reason, posting the disconnect notices first; 1 when a node was closed.
[[nodiscard]] int BexCloseNode(uint32_t nodeId, uint8_t reason);

// The wake-up pair: the connecting end (written by SockChangeNotify) and the accepted end
// (watched by the post daemon).
void BexSetWakePair(SOCKHANDLE in, SOCKHANDLE out);
// Writes a wake-up frame whether or not the daemon waits (shut-down).
void BexWakePostDaemon();

// The post daemon's body (runs until quitting) and the dispatch task.
void* PostDaemon(void*);
int DispatchSysInit(uint32_t maxDispatch);
void DispatchSysExit();
// The node reader: one receive on a node's socket (post daemon only); nonzero on progress.
int NodeMsgRcv(SOCKHANDLE sock, uint32_t nodeId);

// Dispatch support: the socket of a node in use, marked as being written by the dispatch task
// so that it is not closed under the send; INVALID_SOCKET when the node is gone.
SOCKHANDLE BexNodeBeginSend(uint32_t nodeId);
void BexNodeEndSend();
// Counts a failed dispatch to a missing node.
void BexNodeCountFailDisp();
void BexNodeCountSend(uint32_t nodeId);
