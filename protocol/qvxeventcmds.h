// The message layer's event commands of the debug shell: the event catalogue by id and name,
// the show level, the layer's log prefixes, module names and last messages, and its help and
// version lines. They print through the layer's console printer (qvxmsgprint.h).
#pragma once

#include <atomic>
#include <cstdint>

// Show level set by showmsg: above 1, ShowEventInfo also prints an event's body fields.
extern std::atomic<uint32_t> g_dwQvxShowMsg;

void showwqpevent(uint16_t wEvent);
void ShowEventInfo(uint16_t wEvent, const char* pszPrefix);
void showeventbyid(uint16_t wEvent);
void showeventbyname(const char* pszName);
void showmsg(uint32_t dwShow);
void showlogtitle();
void showmdlname();
void showlastmsg();
void savelastmsg(const char* pszPath);
void showqvxlogstatus();
void msghelp();
void wqmsgver();
void qalmsgver();

// A message processor that the last-message listings show: its application and instance,
// a text, the last event it handled and how many it handled.
class IQvxMsgProcessor {
public:
    virtual uint16_t AppId() const = 0;
    virtual uint16_t InstId() const = 0;
    virtual const char* Text() const = 0;
    virtual uint16_t LastEvent() const = 0;
    virtual uint32_t Processed() const = 0;

protected:
    ~IQvxMsgProcessor() = default;
};
// Adds a processor to the last-message store (at most 512); false when it is full. The
// console registers none.
bool QvxLastMsgRegister(const IQvxMsgProcessor* pProcessor);
void QvxLastMsgClear();

// Registers the commands above in the shell's registry.
void QvxRegisterEventCmds();
