// Posting and sending: every message between applications, local or on another node, goes
// through these operations. A post copies the body once into a pool block and either writes
// the block's reference into the destination application's mailbox (destination node 0) or
// hands it to the dispatch task, which sends it on the node's socket.
#pragma once

#include <cstdint>

#include "platform/bexdef.h"

// Results: BEX_OK posted, BEX_ERROR failed.
[[nodiscard]] int BexPost(uint32_t dstIID, uint16_t event, const void* content, uint16_t length,
                          uint32_t dstNode, uint32_t srcIID, uint32_t srcNode, uint32_t timeout);
[[nodiscard]] int BexPostMsg(uint32_t dstIID, uint16_t event, const void* content, uint16_t length,
                             uint32_t dstNode, uint32_t srcIID, uint32_t srcNode,
                             uint32_t dropWhenFull, uint8_t type, uint32_t timeout);
[[nodiscard]] int BexPostByAlias(const void* alias, uint8_t aliasLen, uint16_t dstAppId,
                                 uint16_t event, const void* content, uint16_t length,
                                 uint32_t dstNode, uint32_t srcIID, uint32_t srcNode,
                                 uint32_t timeout);
[[nodiscard]] int BexPostMsgByAlias(const void* alias, uint8_t aliasLen, uint16_t dstAppId,
                                    uint32_t dstNode, uint16_t event, const void* content,
                                    uint16_t length, uint32_t srcIID, uint32_t srcNode,
                                    uint32_t dropWhenFull, uint8_t type, uint32_t timeout);

// Synchronous request from code outside any instance. Results: BEX_OK reply received,
// BEX_ERROR post failed, BEX_TIMEOUT, BEX_REPLY_TOO_LONG (reply larger than the buffer or no
// buffer; the reply stays in the reply buffer); the alias form also BEX_REPLY_EMPTY.
[[nodiscard]] int BexSend(uint32_t dstIID, uint16_t event, const void* content, uint16_t length,
                          uint32_t dstNode, uint32_t srcIID, uint32_t srcNode, void* replyBuffer,
                          uint16_t replyBufferSize, uint16_t* replyLen, uint16_t timeout);
[[nodiscard]] int BexSendByAlias(const void* alias, uint8_t aliasLen, uint16_t dstAppId,
                                 uint16_t event, const void* content, uint16_t length,
                                 uint32_t dstNode, uint32_t srcIID, uint32_t srcNode,
                                 void* replyBuffer, uint16_t replyBufferSize, uint16_t* replyLen,
                                 uint16_t timeout);

// Prints the dispatch task's counters.
void BexDispatchShow();
