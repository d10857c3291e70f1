// Identifiers, the message record, message types, system events and result codes of the
// message platform. Every other platform header and every user of the platform builds on
// these definitions.
#pragma once

#include <cstdint>

// ---- identifiers -------------------------------------------------------------------------

constexpr uint32_t MAX_APP_NUM = 4096;  // application ids 1..4096; 0 is "no application"

// An instance address (IID): application id in the high 16 bits, instance id in the low 16.
constexpr uint32_t MAKEIID(uint16_t appId, uint16_t insId) {
    return (static_cast<uint32_t>(appId) << 16) | insId;
}
constexpr uint16_t GETAPP(uint32_t iid) {
    return static_cast<uint16_t>(iid >> 16);
}
constexpr uint16_t GETINS(uint32_t iid) {
    return static_cast<uint16_t>(iid & 0xFFFF);
}

// Special instance ids, interpreted by the receiving application's task.
constexpr uint16_t INST_ANY_IDLE = 0;
constexpr uint16_t INST_BY_ALIAS = 0xFFFB;
constexpr uint16_t INST_DAEMON = 0xFFFC;
constexpr uint16_t INST_APP_ECHO = 0xFFFD;
constexpr uint16_t INST_ALL_ACTIVE_ACK = 0xFFFE;
constexpr uint16_t INST_ALL_ACTIVE = 0xFFFF;

// The platform's own notices come from this source IID (application 0, instance by alias).
constexpr uint32_t BEX_SYS_IID = 0x0000FFFB;

constexpr uint16_t BEX_NODEMAN_APPID = 122;
constexpr uint32_t BEX_NODEMAN_IID = 0x007A0001;

// ---- message types -----------------------------------------------------------------------

constexpr uint16_t MSG_TYPE_POST = 0;        // asynchronous post
constexpr uint16_t MSG_TYPE_SEND = 1;        // synchronous request from an instance
constexpr uint16_t MSG_TYPE_SENDACK = 2;     // its reply (event BEX_SYNC_REPLY)
constexpr uint16_t MSG_TYPE_BEXSEND = 3;     // synchronous request from outside any instance
constexpr uint16_t MSG_TYPE_BEXSENDACK = 4;  // its reply from another node
constexpr uint16_t MSG_TYPE_TIMER = 5;       // timer expiry; event = timer number
constexpr uint16_t MSG_TYPE_RAW = 6;         // raw bytes for the application's callback

// ---- reserved events ---------------------------------------------------------------------

constexpr uint16_t BEX_SYNC_REPLY = 60001;
constexpr uint16_t BEX_SEND_TIMER = 10000;  // timer number of CInstance::send's time-out

constexpr uint16_t BEX_CONFIRM = 255;
constexpr uint16_t BEX_POWERON = 256;
constexpr uint16_t BEX_SWITCHMASTER = 257;
constexpr uint16_t BEX_SWITCHSLAVE = 258;
constexpr uint16_t BEX_OVERFLOW = 259;
constexpr uint16_t BEX_EXCEPTION_IND = 260;
constexpr uint16_t BEX_INSNOTEXIST = 261;
constexpr uint16_t BEX_DISCONNECT = 262;
constexpr uint16_t BEX_BROADCASTACK = 263;
constexpr uint16_t BEX_NODECLOSE = 264;
constexpr uint16_t BEX_NETBRAECHO = 265;
constexpr uint16_t BEX_NETBRAECHOACK = 272;
constexpr uint16_t BEX_QUIT = 288;
constexpr uint16_t BEX_NETSTATEST = 289;
constexpr uint16_t BEX_NETSTATESTACK = 290;
constexpr uint16_t BEX_APPCONN_ACK = 291;

// ---- result codes of the message and instance interface -----------------------------------

constexpr int BEX_OK = 0;
constexpr int BEX_ERROR = 1;
constexpr int BEX_TIMEOUT = 3;         // a synchronous request timed out
constexpr int BEX_REPLY_TOO_LONG = 4;  // reply longer than the buffer, or no buffer
constexpr int BEX_ALIAS_IN_USE = 5;
constexpr int BEX_NODE_GONE = 7;
constexpr int BEX_BAD_NODE_ARG = 8;
constexpr int BEX_REPLY_EMPTY = 9;  // empty reply although a buffer was given

// ---- the message record ------------------------------------------------------------------

// The message as an instance receives it. In memory it is an ordinary struct at the start of
// one pool block, followed by the body and then the alias bytes; on the wire it travels as a
// 39-byte big-endian header written by an explicit serializer (bexwire.h).
struct CMessage {
    uint32_t srcnode;  // node it came from (0 local); raw message: payload length
    uint32_t dstnode;  // node it goes to (0 local); raw message: node it came from
    uint32_t dstid;    // destination IID
    uint32_t srcid;    // source IID
    uint16_t type;     // MSG_TYPE_*
    uint16_t event;
    uint16_t length;   // body length, 0..65535
    uint8_t* content;  // the body; null when length is 0
    uint8_t* output;   // reply attached by the receiving instance (types 1 and 3)
    uint16_t outlen;
    uint16_t reserved;  // always 0
    uint8_t* dstalias;  // alias bytes of an alias-addressed message, else null
    uint8_t dstaliaslen;
};

constexpr uint32_t BEX_MSG_HEAD_LEN = 39;  // the header's size on the wire

uint32_t BexGetLocalID();
