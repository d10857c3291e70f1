// The trace names and levels of the terminal protocol, registered with CMsgPrint when the
// terminal driver is built. The events of the catalogue are listed as runs of ids and take
// their catalogue names; the platform's disconnect notice, the companion-tablet notices and
// the address-book events are not in the catalogue and are named here.

#include <cstdint>
#include <iterator>

#include "protocol/msgprint.h"
#include "protocol/qvxmsgcatalogue.h"

namespace {

// Both ends belong to the run: {42416, 42423} stands for eight ids, and a single id has first
// equal to last. The runs carry no names, so an id added here shows up in the trace only if the
// catalogue has a name for it.
struct TIdRun {
    uint16_t first;
    uint16_t last;
};

// Catalogue events that the trace names.
constexpr TIdRun kCatalogueRuns[] = {
    {42411, 42411}, {42416, 42423}, {42436, 42438}, {42441, 42441}, {42454, 42461}, {42463, 42470},
    {42473, 42475}, {42483, 42502}, {42504, 42504}, {42509, 42510}, {42513, 42520}, {42528, 42528},
    {42530, 42530}, {42538, 42538}, {42579, 42591}, {42597, 42622}, {42624, 42625}, {42627, 42638},
    {42642, 42642}, {42655, 42656}, {42661, 42668}, {42670, 42677}, {42679, 42687}, {42827, 42832},
    {43048, 43057}, {43062, 43062}, {43064, 43067}, {43074, 43077}, {43081, 43095}, {43097, 43103},
    {43128, 43129}, {43131, 43134}, {43142, 43144}, {43149, 43203}, {43205, 43205}, {43218, 43236},
    {43238, 43242}, {43248, 43248}, {43251, 43271}, {43273, 43273}, {43276, 43277}, {43288, 43290},
    {43293, 43295}, {43378, 43378}, {43404, 43404}, {43464, 43467}, {43480, 43492}, {43494, 43505},
    {43507, 43513}, {43515, 43516}, {43520, 43520}, {43525, 43533}, {43538, 43539}, {43541, 43546},
    {43548, 43550}, {43563, 43563}, {43583, 43584}, {43598, 43604}, {43606, 43611}, {43613, 43613},
    {43616, 43618}, {43628, 43632}, {43634, 43637}, {43648, 43663}, {43667, 43667}, {43671, 43671},
    {43673, 43674}, {43679, 43679}, {43681, 43681}, {43684, 43685}, {43688, 43689}, {43695, 43698},
    {43700, 43700}, {43755, 43757}, {43833, 43840}, {43846, 43846}, {43848, 43849}, {43859, 43860},
    {43863, 43863}, {43866, 43866},
};

// An id with its name given here instead of taken from the catalogue. The table copies the text
// into a string of its own. These ids all lie below the first catalogue run, which starts at
// 42411, so neither list overwrites an entry of the other.
struct TNamedId {
    uint16_t id;
    const char* name;
};

// Events outside the catalogue.
constexpr TNamedId kOtherNames[] = {
    {262, "BEX_DISCONNECT"},
    {3209, "ev_NuboLoginInfo_Nty"},
    {3211, "ev_NuboHomeKey_Nty"},
    {3213, "ev_WBConfStateNty"},
    {3214, "ev_OpenCenterCtrl_Nty"},
    {3215, "ev_OpenSysConfig_Nty"},
    {3216, "ev_OpenDovManage_Nty"},
    {3217, "ev_DovDisconnect_Nty"},
    {3219, "ev_ZelWantDisconnect_Nty"},
    {35002, "ADDRBOOK_REGISTER_REQ"},
    {35003, "ADDRBOOK_REGISTER_ACK"},
    {35004, "ADDRBOOK_REGISTER_NACK"},
    {35005, "ADDRBOOK_UNREG_CMD"},
    {35006, "ADDRBOOK_SAVE_ACK"},
    {35007, "ADDRBOOK_SAVE_NACK"},
    {35008, "ADDRBOOK_ADD_ENTRY_REQ"},
    {35009, "ADDRBOOK_ADD_ENTRY_ACK"},
    {35010, "ADDRBOOK_ADD_ENTRY_NACK"},
    {35011, "ADDRBOOK_ADD_MULSETENTRY_REQ"},
    {35012, "ADDRBOOK_ADD_MULSETENTRY_ACK"},
    {35013, "ADDRBOOK_ADD_MULSETENTRY_NACK"},
    {35014, "ADDRBOOK_DEL_ENTRY_REQ"},
    {35015, "ADDRBOOK_DEL_ENTRY_ACK"},
    {35016, "ADDRBOOK_DEL_ENTRY_NACK"},
    {35017, "ADDRBOOK_DEL_MULSETENTRY_REQ"},
    {35018, "ADDRBOOK_DEL_MULSETENTRY_ACK"},
    {35019, "ADDRBOOK_DEL_MULSETENTRY_NACK"},
    {35020, "ADDRBOOK_ADD_ENTRYTOMULSET_REQ"},
    {35021, "ADDRBOOK_ADD_ENTRYTOMULSET_ACK"},
    {35022, "ADDRBOOK_ADD_ENTRYTOMULSET_NACK"},
    {35023, "ADDRBOOK_DEL_ENTRYFRMULSET_REQ"},
    {35024, "ADDRBOOK_DEL_ENTRYFRMULSET_ACK"},
    {35025, "ADDRBOOK_DEL_ENTRYFRMULSET_NACK"},
    {35026, "ADDRBOOK_MODIFYENTRY_REQ"},
    {35027, "ADDRBOOK_MODIFYENTRY_ACK"},
    {35028, "ADDRBOOK_MODIFYENTRY_NACK"},
    {35029, "ADDRBOOK_MODIFYMULSETENTRY_REQ"},
    {35030, "ADDRBOOK_MODIFYMULSETENTRY_ACK"},
    {35031, "ADDRBOOK_MODIFYMULSETENTRY_NACK"},
    {35032, "ADDRBOOK_GETENTRYNUM_REQ"},
    {35033, "ADDRBOOK_GETENTRYNUM_ACK"},
    {35034, "ADDRBOOK_GETENTRYNUM_NACK"},
    {35035, "ADDRBOOK_GETENTRY_REQ"},
    {35036, "ADDRBOOK_GETENTRY_ACK"},
    {35037, "ADDRBOOK_GETENTRY_NACK"},
    {35038, "ADDRBOOK_GETMULSETENTRYNUM_REQ"},
    {35039, "ADDRBOOK_GETMULSETENTRYNUM_ACK"},
    {35040, "ADDRBOOK_GETMULSETENTRYNUM_NACK"},
    {35041, "ADDRBOOK_GETMULSETENTRY_REQ"},
    {35042, "ADDRBOOK_GETMULSETENTRY_ACK"},
    {35043, "ADDRBOOK_GETMULSETENTRY_NACK"},
    {35044, "ADDRBOOK_REFRESHENTRY_NOTIF"},
    {35045, "ADDRBOOK_DELENTRY_NOTIF"},
    {35046, "ADDRBOOK_REFRESHMULSETENTRY_NOTIF"},
    {35047, "ADDRBOOK_DELMULSETENTRY_NOTIF"},
    {35048, "ADDRBOOK_UPDATEINMT_CMD"},
    {35049, "ADDRBOOK_UPDATEOUTMT_CMD"},
    {35051, "ADDRBOOK_UNREG_REQ"},
    {35054, "ADDRBOOK_GETMULSETRELATIONNUM_REQ"},
    {35055, "ADDRBOOK_GETMULSETRELATIONNUM_ACK"},
    {35056, "ADDRBOOK_GETMULSETRELATIONNUM_NACK"},
    {35057, "ADDRBOOK_GETMULSETRELATION_REQ"},
    {35058, "ADDRBOOK_GETMULSETRELATION_ACK"},
    {35059, "ADDRBOOK_GETMULSETRELATION_NACK"},
    {35060, "ADDRBOOK_ADD_MULSETTOMULSET_REQ"},
    {35061, "ADDRBOOK_ADD_MULSETTOMULSET_ACK"},
    {35062, "ADDRBOOK_ADD_MULSETTOMULSET_NACK"},
    {35063, "ADDRBOOK_DEL_MULSETFROMMULSET_REQ"},
    {35064, "ADDRBOOK_DEL_MULSETFROMMULSET_ACK"},
    {35065, "ADDRBOOK_DEL_MULSETFROMMULSET_NACK"},
    {35066, "ADDRBOOK_REFRESHMULSETRELATION_NOTIF"},
};

// The frequent events, printed only from print level 3.
constexpr uint16_t kLevel3[] = {35035, 35036, 42581, 42603, 43220, 43230, 43232, 43233};

// Gives the level that IsEventPrintable compares with the print level. An id not listed in kLevel3
// gets 2, so print levels 0 and 1 let none of these events through by level. At level 2, which prt
// sets, 42582 prints but 42581 does not; at level 3 both do. Listing an id in kLevel3 has no
// effect unless one of the two tables above registers it too.
uint8_t LevelOf(uint16_t id) {
    for (uint16_t l3 : kLevel3) {
        if (l3 == id) return 3;
    }
    return 2;
}

}  // namespace

// Fills the table in two passes, catalogue runs first and then the named ids. QvxMsgInit has to
// come before the first pass, which reads its names from the catalogue. Calling this again writes
// the same keys once more, so entries are replaced and the count does not grow.
size_t RegZelEventNames() {
    CMsgPrint* print = CMsgPrint::GetInstance();
    // The catalogue is built once; later calls only return its result.
    (void)QvxMsgInit();
    for (const TIdRun& run : kCatalogueRuns) {
        // The counter is wider than the ids on purpose: a 16-bit one would wrap from 65535 to 0
        // and never leave a run that ends at the highest id.
        for (uint32_t id = run.first; id <= run.last; ++id) {
            // An id for which the catalogue returns null gets no entry at all. Its level then
            // reads as -1, and it can be traced only through the id or range filter.
            const char* name = QvxMsgGetEventName(static_cast<uint16_t>(id));
            if (name != nullptr)
                print->AddEventName(static_cast<uint16_t>(id), name,
                                    LevelOf(static_cast<uint16_t>(id)));
        }
    }
    for (const TNamedId& named : kOtherNames)
        print->AddEventName(named.id, named.name, LevelOf(named.id));
    // This is the size of the whole table, so names added by other callers of AddEventName count
    // too.
    return print->GetEventNameCount();
}
