// The cost of the terminal's conference notices in the console, per message, beside a bare
// TinyXML parse of the same text timed in the same iteration. The counter "x_tinyxml" is the
// measured time of the messages divided by the parse time of their texts.
//   BM_DecodeDispatch/<n>: the message handed to the controllers' DispEvent as the driver
//     does: decode into the handler's record and the handler's work (no UI window is set).
//   BM_SocketToHandler/<n>: the message posted on a platform TCP node to this process's own
//     node on loopback, until the controllers' handlers have run on this (the UI) thread.
// The notices are rows of kNotices; later controllers add theirs there (the room devices'
// schedule unit, air conditioners, matrix scenes and self-inspection with its text; the
// configuration's inputs and panoramic cameras; the system load and the cameras).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/bex.h"
#include "protocol/qvxeventids.h"
#include "protocol/qvxmsg.h"
#include "protocol/qvxmsgcatalogue.h"
#include "protocol/zelmsgdriver.h"
#include "session/qemconfctrl.h"
#include "session/zelcenterctrl.h"
#include "session/zelconfctrl.h"
#include "session/zelconfig.h"
#include "session/zelsysctrl.h"
#include "win32/window.h"

namespace {

using namespace qvxev;
using Clock = std::chrono::steady_clock;

constexpr uint16_t kAppId = 540;
// The upper half repeats kAppId, 0x021C being 540, and the lower half is 1, so a change to either
// constant has to be carried into the other.
constexpr uint32_t kIID = 0x021C0001;

// ---- the notices ------------------------------------------------------------------------

struct TNotice {
    // Shown as the benchmark's label, since the benchmark's own name carries only the row's index.
    const char* name;
    uint16_t wEvent;
    // A filler sets only the fields it needs and counts on zeros elsewhere. It does not report a
    // size: Payload takes the body length from the event's catalogue entry, so the bytes written
    // must follow that entry's layout.
    std::function<void(uint8_t* body)> fill;  // writes into the zeroed body record
};

// An online room for the endpoint list. strncpy pads a short name with zeros up to 64 bytes but
// adds no terminator to one of 64 or more, so names passed here have to stay shorter.
TDovInfo Room(uint16_t ep, const char* name) {
    TDovInfo t;
    t.m_wEpID = ep;
    t.m_emEpType = emWQEndpointTypeDOV;
    t.m_bOnline = 1;
    std::strncpy(t.m_achRoomName, name, 64);
    return t;
}

// A row's position is the argument both benchmarks run with, so inserting a row renumbers those
// after it. Each row also gives CCountCtrl a handler for its event. Most fillers build a typed
// local record and copy its bytes into the body, which is a plain byte buffer; where a body has
// several parts, they follow each other at sizeof offsets with no padding between.
const TNotice kNotices[] = {
    {"ConfState", ev_ZvConfState_Nty,
     [](uint8_t* body) {
         TWQDovConfStatus t{};
         t.emState = em_CALL_CONNECTED;
         t.wConfID = 7;
         std::strcpy(t.achConfName, "Weekly board meeting");
         t.m_emCallType = emCallType_Conf;
         std::strcpy(t.tCalledAddr.achAlias, "Weekly board meeting");
         std::memcpy(body, &t, sizeof t);
     }},
    {"ConfEpList3", ev_ZvConfEpList_Nty,
     [](uint8_t* body) {
         TConfDovInfo t{};
         t.m_emOpr = wq_OprType_Update;  // the same rooms again and again: an update
         t.m_wConfID = 7;
         // Has to agree with the number of rooms filled in below, here entries 0 to 2.
         t.m_wNum = 3;
         t.m_tConfDovList[0] = Room(1, "Board room");
         t.m_tConfDovList[1] = Room(2, "Lab");
         t.m_tConfDovList[2] = Room(3, "Hall");
         std::memcpy(body, &t, sizeof t);
     }},
    {"PosAllStatus", ev_ZvPosAllStatus_Nty,
     [](uint8_t* body) {
         // Written by offset, without a record: one byte at 0, a four-byte value at 1 to 4 and the
         // text from 5. Only the value's lowest byte is set; the other three stay zero from the
         // cleared body.
         body[0] = 1;
         body[1] = 3;  // EMPosPic, little-endian from the second byte
         std::strcpy(reinterpret_cast<char*>(body) + 5, "Left screen");
     }},
    // The room devices.
    {"CentreSchState", ev_dov_centreSchStateNty,
     [](uint8_t* body) {
         TCentreSchCfg t{};
         t.emSchPower = static_cast<EmSchPower>(1);
         t.emSchLight = static_cast<EmSchLight>(1);
         t.wSchTem = 24;
         std::memcpy(body, &t, sizeof t);
     }},
    {"CentreACState", ev_dov_centreACStateNty,
     [](uint8_t* body) {
         TCentreACInfo t{};
         for (uint8_t i = 0; i < 3; ++i) {
             t.tCentreACCfg[i].byID = static_cast<uint8_t>(i + 1);
             t.tCentreACCfg[i].bySetTemp = 24;
             // Flags the first two units and leaves the third at 0, in step with the byACNum of 2
             // below, although all three units get an id and a temperature.
             t.bACFlag[i] = i < 2 ? 1 : 0;
         }
         t.byACNum = 2;
         std::memcpy(body, &t, sizeof t);
     }},
    {"MatrixScenes", ev_ZvCurMatrixSceneInfo_Nty,
     [](uint8_t* body) {
         TWQMatrixSceneInfo t[6]{};
         for (uint8_t i = 0; i < 6; ++i) {
             t[i].bySceneId = static_cast<uint8_t>(i + 1);
             std::snprintf(t[i].achSceneName, sizeof t[i].achSceneName, "Scene %d", i + 1);
         }
         std::memcpy(body, t, sizeof t);
     }},
    // Sources one and three missing: the handler builds the GBK banner text.
    {"SelfInspection", ev_wqpSelfInspection_Ind,
     [](uint8_t* body) {
         TWQSelfInspectionInfo t{};
         t.m_bHaveError = 1;
         t.m_abHaveSrc[1] = t.m_abHaveSrc[3] = 1;
         std::memcpy(body, &t, sizeof t);
         // Two 32-bit values come straight after the record, the first at offset sizeof t and the
         // second four bytes on.
         const int32_t flags[2] = {1, 1};
         std::memcpy(body + sizeof t, flags, sizeof flags);
     }},
    {"CurrentVgaInfo", ev_WqpCurrentVgaInfo_Nty,
     [](uint8_t* body) {
         TVgaInfo inputs[6]{};
         for (int i = 0; i < 6; ++i) {
             // Cycles through 1 to 5, so the six inputs get 1, 2, 3, 4, 5 and then 1 again.
             inputs[i].m_emVgaType = static_cast<EmVgaType>(i % 5 + 1);
             std::snprintf(inputs[i].m_achAlias, sizeof inputs[i].m_achAlias, "Input %d", i);
         }
         std::memcpy(body, inputs, sizeof inputs);
         // The body has three parts in a row: the six inputs, this 32-bit value and the mix
         // record. The mix record's offset is therefore the sum of the two sizes before it.
         const int32_t current = 2;
         std::memcpy(body + sizeof inputs, &current, sizeof current);
         TWQVgaMixInfo mix{};
         std::strcpy(mix.m_achVgaOutputFstName, "Projector");
         std::memcpy(body + sizeof inputs + sizeof current, &mix, sizeof mix);
     }},
    {"PanCamCfg16K", ev_Dov_PanCamCfgNty,
     [](uint8_t* body) {
         // Held on the heap and deleted once its bytes are in the body.
         auto* t = new TPanCamInfo{};
         t->bPanCamOpen = 1;
         t->byPanCamNum = 4;
         // Both loops go by reference; with plain auto the names would land in copies and the
         // record would stay empty.
         for (auto& group : t->tPCamGroupName) {
             for (auto& cam : group.tPanCamName) std::strcpy(cam.achPanCamName, "Preset camera");
         }
         std::memcpy(body, t, sizeof *t);
         delete t;
     }},
    // The media functions: a full turn-list page, a mixer change, a TV-wall packet.
    {"PollList64", ev_Zv_UpdateConfTurnlist_Nty,
     [](uint8_t* body) {
         TWqPollListNtfy t{};
         t.m_wConfID = 7;
         t.m_nFlag = 1;
         t.m_wInterval = 30;
         // The total and the current number are both 64, so this one page carries the whole list,
         // with the entries 100 to 163.
         t.m_wTotalNum = 64;
         t.m_wCurNum = 64;
         for (uint16_t i = 0; i < 64; ++i) t.m_awList[i] = static_cast<uint16_t>(100 + i);
         std::memcpy(body, &t, sizeof t);
     }},
    {"BrdMxrNtfy", ev_Zv_BrdMxr_Ntfy,
     [](uint8_t* body) {
         TBrdMxrResArray t{};
         t.m_wNum = 1;
         t.m_atMxrNtfy.m_wConfID = 7;
         t.m_atMxrNtfy.m_emOpr = wq_OprType_Update;
         t.m_atMxrNtfy.m_tEqpInfo.m_byEqpID = 9;
         std::strcpy(t.m_atMxrNtfy.m_tEqpInfo.m_szEqpAlias, "Mixer 9");
         // Channels 0 to 24 are filled, which is what the channel number of 25 below has to match.
         for (uint16_t i = 0; i < 25; ++i) t.m_atMxrNtfy.m_tMxrStyle.m_atMxrChnl[i] = {i, 0};
         t.m_atMxrNtfy.m_tMxrStyle.m_wChnlNum = 25;
         std::memcpy(body, &t, sizeof t);
     }},
    {"PvkPlan", ev_WqQAL_DOV_PvkPlan_Nty,
     [](uint8_t* body) {
         TWqPvkPlanPackData t;
         t.m_byRow = 2;
         t.m_byCol = 2;
         t.m_wNum = 4;
         t.m_byFirst = 1;
         t.m_CurentNum = 4;
         // Two rows by two columns make four units, indexed 0 to 3; the grid, both counts and this
         // loop's bound change together.
         for (uint16_t i = 0; i < 4; ++i) {
             t.m_atUnits[i].m_wIndex = i;
             std::snprintf(t.m_atUnits[i].m_achAlias, sizeof t.m_atUnits[i].m_achAlias,
                           "Decoder %d", i);
         }
         std::memcpy(body, &t, sizeof t);
     }},
    // The largest routine page: 20 registered rooms (49 KB of XML).
    {"RegDovPage20", ev_wqpGetRegInfoDOV_Rsp,
     [](uint8_t* body) {
         TRegPackInfoEx pack{};
         pack.m_tPackInfo.m_wPackSeq = 1;
         pack.m_tPackInfo.m_wTotalPackNum = 2;
         pack.m_emType = emGetRegInfoType_DOV;
         pack.m_emEndpointType = emWQEndpointTypeDOV;
         // Built apart from the header because the body is the header, a 32-bit type and then this
         // page. The type repeats the value already held in the header's m_emType.
         auto* rooms = new TDovRegPackEx{};
         rooms->m_wSize = 20;
         for (int i = 0; i < 20; ++i) {
             TDovRegInfoEx& r = rooms->m_atRegInfo[i];
             r.m_wAliasNum = 2;
             r.m_atAlias[0].m_byType = wq_Alias_h323;
             std::snprintf(r.m_atAlias[0].m_abyAlias, sizeof r.m_atAlias[0].m_abyAlias,
                           "Registered room %d", i);
             r.m_atAlias[1].m_byType = wq_Alias_e164;
             // The index is appended without padding, so the numbers differ in length: room 0 gets
             // 70000 and room 19 gets 700019.
             std::snprintf(r.m_atAlias[1].m_abyAlias, sizeof r.m_atAlias[1].m_abyAlias, "7000%d",
                           i);
             r.m_emEndpointType = emWQEndpointTypeDOV;
             // The index is added in host order and the sum converted afterwards, so it lands in
             // the address's last byte; adding it after htonl would change the first byte on a
             // little-endian machine.
             r.m_locolIP = htonl(0x0A000000u + static_cast<uint32_t>(i));
         }
         const int32_t type = emGetRegInfoType_DOV;
         std::memcpy(body, &pack, sizeof pack);
         std::memcpy(body + sizeof pack, &type, sizeof type);
         std::memcpy(body + sizeof pack + sizeof type, rooms, sizeof *rooms);
         delete rooms;
     }},
    // The system and cameras.
    {"SysInfo", ev_wqpGetSysInfo_Nty,
     [](uint8_t* body) {
         TWQSysInfo t{};
         t.m_byCpuRate = 37;
         // Above 2147483647, the largest signed 32-bit value, hence the unsigned literal.
         t.m_dwTotalByte = 4000000000u;
         t.m_dwAllocByte = 1000000000u;
         std::memcpy(body, &t, sizeof t);
     }},
    {"CameraCfg", ev_Zv_CameraCfgNty,
     [](uint8_t* body) {
         TZvCameraCfg t[3]{};
         for (uint16_t i = 0; i < 3; ++i) {
             t[i].bUsed = 1;
             // Gives the three cameras zooms of 100, 200 and 300, so their entries differ.
             t[i].wZoom = static_cast<uint16_t>(100 * (i + 1));
             t[i].wBright = 50;
             t[i].wContrast = 60;
         }
         std::memcpy(body, t, sizeof t);
         body[sizeof t] = 1;  // the current camera
     }},
};
// Taken from the table at compile time, so a new row is benchmarked without touching the
// registrations below.
constexpr int kNoticeCount = static_cast<int>(std::size(kNotices));

// One notice as it travels: the codec prefix and the XML text with its zero.
std::vector<uint8_t> Payload(const TNotice& n) {
    auto msg = std::make_unique<CQvxMsg>();
    msg->Clear();
    msg->m_wEvent = n.wEvent;
    msg->SetSrcInst(4);
    // The event has to be in the catalogue, as the entry found is used without a test. The length
    // is set before the filler runs and does not depend on what it writes.
    msg->m_wBodyLen = static_cast<uint16_t>(QvxMsgGetBodyLength(QvxMsgGetEvent(n.wEvent)->body));
    n.fill(msg->m_abyBody);
    // Sized for the largest body first, then cut to the length MakePayload reports.
    std::vector<uint8_t> out(QVX_MSG_BODY_LEN);
    uint16_t length = 0;
    // A failed encoding comes back as an empty vector, which both benchmarks test for and answer
    // by skipping.
    if (msg->MakePayload(1, out.data(), &length) != 0) return {};
    out.resize(length);
    return out;
}

// One bare TinyXML parse of the payload's text (the floor), in seconds.
double TinyXmlParse(const std::vector<uint8_t>& payload) {
    // Parse gets no length, so it relies on the zero that ends the text in the payload.
    const char* text = reinterpret_cast<const char*>(payload.data() + QVX_MSG_CODEC_LEN);
    const auto t0 = Clock::now();
    // Constructed after the clock starts, so its set-up is counted. It is destroyed only after the
    // return value has been worked out, so freeing the tree is not part of the floor.
    TiXmlDocument doc;
    doc.Parse(text);
    benchmark::DoNotOptimize(doc.RootElement());
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// ---- the controllers and the loopback node ----------------------------------------------

class CCountCtrl : public CQvxDispEvent {
public:
    CCountCtrl() {
        // Subscribes to every event in the table, so each notice raises the count whichever
        // controllers also handle it.
        for (const TNotice& n : kNotices) RegisterHandler(n.wEvent, &CCountCtrl::OnMsg);
    }
    void OnMsg(CMessage*) { ++count; }
    void OnTimeOut(uint16_t) override {}
    // A plain int is enough because the handler and the loop that waits on it run on the same
    // thread.
    int count = 0;
};

// The receiving side that both benchmarks share. A node of 0 means that no loopback connection was
// made.
struct TWorld {
    CZelConfig config{nullptr};
    CZelConfCtrl conf{nullptr};
    CQemConfCtrl qem{nullptr};
    CZelCenterCtrl center{nullptr};
    CZelSysCtrl sys{nullptr};
    CCountCtrl counter;
    CZelMsgDriver* driver = nullptr;
    uint32_t node = 0;
};

// The driver delivers only the messages of the terminal's current link: the accepted node
// (the side the messages arrive on) becomes that link before its first message is read.
int AcceptAll(uint32_t nodeId, uint16_t&, uint32_t, uint16_t) {
    ZelLibAppData().SetNodeId(nodeId);
    return 1;
}

// Built at the first call and kept for the rest of the process; it is never deleted. The platform
// is started before the driver and the nodes that use it, and the dispatchers and the driver's
// window are in place before the first connection, so a message finds its handlers ready.
TWorld* World() {
    static TWorld* world = [] {
        (void)QvxMsgInit();
        BexSetTaskPinning(0);
        BexSetScreenSink([](const char*, uint32_t) {});
        if (BexInit(0, 0, nullptr, 512, 1024) != 1) std::abort();
        auto* w = new TWorld;
        w->driver = new CZelMsgDriver;
        w->driver->SetAppId(kAppId);
        // The same six objects are listed again in Dispatch. A controller added here has to be
        // added there too, or the two benchmarks would measure different work.
        w->driver->AddDispatcher(&w->config);
        w->driver->AddDispatcher(&w->conf);
        w->driver->AddDispatcher(&w->qem);
        w->driver->AddDispatcher(&w->center);
        w->driver->AddDispatcher(&w->sys);
        w->driver->AddDispatcher(&w->counter);
        ZelLibAppData().SetDriverWnd(w->driver->GetWnd());
        g_cZelLibApp.CreateApp("ZelLib1.0", kAppId, 80, 1024, 200);
        // Tries ports 46300 to 46399 until one can be both listened on and connected to. A port
        // that cannot be opened is passed over, and a failed connection leaves node at 0, so the
        // next port is tried. If none works, only the socket benchmark is skipped.
        for (uint16_t port = 46300; port < 46400 && w->node == 0; ++port) {
            if (BexCreateTcpNode(htonl(INADDR_LOOPBACK), port, 0, AcceptAll) == INVALID_SOCKET)
                continue;
            uint32_t local = 0;
            w->node = BexConnectTcpNode(htonl(INADDR_LOOPBACK), port, 10, 3, 2000, &local, 0);
        }
        return w;
    }();
    return world;
}

// Calls the controllers directly, with no socket or window message between. Every object that has
// a handler for the event gets the message, not just the first, and the counter comes last. Its
// increment is thus part of the measured time.
void Dispatch(TWorld* w, CMessage* msg) {
    for (CQvxDispEvent* d :
         {static_cast<CQvxDispEvent*>(&w->config), static_cast<CQvxDispEvent*>(&w->conf),
          static_cast<CQvxDispEvent*>(&w->qem), static_cast<CQvxDispEvent*>(&w->center),
          static_cast<CQvxDispEvent*>(&w->sys), static_cast<CQvxDispEvent*>(&w->counter)}) {
        if (d->HasHandler(msg->event)) d->DispEvent(msg);
    }
}

// The target is an absolute count, not a number of messages to wait for: with 41 handled so far, a
// caller waiting for one more passes 42. GetMessage sleeps until something arrives; a result of 0
// (quit) or below (error) ends the loop early.
void PumpUntilCount(TWorld* w, int target) {
    win32::MSG msg;
    while (w->counter.count < target && win32::GetMessage(&msg, nullptr, 0, 0) > 0) {
        win32::TranslateMessage(&msg);
        win32::DispatchMessage(&msg);
    }
}

void BM_DecodeDispatch(benchmark::State& state) {
    TWorld* w = World();
    const TNotice& n = kNotices[state.range(0)];
    // Encoded once, outside the loop, so encoding is not measured. The message below points into
    // this buffer, which therefore has to outlive the loop.
    std::vector<uint8_t> payload = Payload(n);
    if (payload.empty()) {
        state.SkipWithError("the notice does not encode");
        return;
    }
    state.SetLabel(n.name);
    CMessage msg{};
    msg.event = n.wEvent;
    msg.content = payload.data();
    msg.length = static_cast<uint16_t>(payload.size());
    double total = 0, floor = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        Dispatch(w, &msg);
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        // Only the dispatch is reported as the iteration's time; the floor's parse runs in the
        // same iteration but stays out of it.
        state.SetIterationTime(s);
        total += s;
        floor += TinyXmlParse(payload);
    }
    // A ratio of the two sums, so the iteration count cancels out: 300 us of dispatching against
    // 100 us of parsing gives 3.
    if (floor > 0) state.counters["x_tinyxml"] = total / floor;
}

void BM_SocketToHandler(benchmark::State& state) {
    TWorld* w = World();
    if (w->node == 0) {
        state.SkipWithError("no loopback node");
        return;
    }
    const TNotice& n = kNotices[state.range(0)];
    std::vector<uint8_t> payload = Payload(n);
    if (payload.empty()) {
        state.SkipWithError("the notice does not encode");
        return;
    }
    state.SetLabel(n.name);
    double total = 0, floor = 0;
    for (auto _ : state) {
        // Read before the post, so the message is counted even if its handler runs as soon as
        // pumping starts.
        const int target = w->counter.count + 1;
        const auto t0 = Clock::now();
        if (BexPost(kIID, n.wEvent, payload.data(), static_cast<uint16_t>(payload.size()), w->node,
                    0x022A0001, 0, 2000) != BEX_OK) {
            state.SkipWithError("the post failed");
            return;
        }
        // The clock stops only after this returns, so the time covers the post, the way over
        // loopback, the driver and the handlers.
        PumpUntilCount(w, target);
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(s);
        total += s;
        floor += TinyXmlParse(payload);
    }
    if (floor > 0) state.counters["x_tinyxml"] = total / floor;
}

// DenseRange includes its upper end, hence the minus 1: the 15 rows run as arguments 0 to 14.
// Without UseManualTime the times given to SetIterationTime would not be used, and the floor's
// parse would be counted in.
BENCHMARK(BM_DecodeDispatch)
    ->DenseRange(0, kNoticeCount - 1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
// The manual time is steady-clock time, so the sleep in GetMessage while a message is under way
// counts as well.
BENCHMARK(BM_SocketToHandler)
    ->DenseRange(0, kNoticeCount - 1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
