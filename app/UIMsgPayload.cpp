#include "app/UIMsgPayload.h"

#include <iterator>

#include "app/UIMsgDef.h"
#include "protocol/qvxrecords.h"
#include "protocol/uimsgid.h"
#include "session/addrentry.h"

namespace {

constexpr TPayloadParam kValue{};
constexpr TPayloadParam Bytes(size_t n) {
    return {EmPayloadKind::kBytes, n};
}
template <class T>
constexpr TPayloadParam Record() {
    return Bytes(sizeof(T));
}
// A room name as the terminal sends it: 64 characters and the terminator.
constexpr TPayloadParam kRoomName = Bytes(65);
// A BOOL or 32-bit result code of the terminal.
constexpr TPayloadParam kU32 = Bytes(4);

// NOTE: sizes are those of the records the senders copy the received body into; a sender that
// passes a record of another type under one of these ids would be cut or over-read, so the
// table and the senders change together.
constexpr TUIMsgPayload kPayloads[] = {
    {UI_NUBO_LOGIN_INFO_NTY, Bytes(228), kValue},
    {UI_SEL_VIEW_IND, Record<TWQSelViewInd>(), kValue},
    {UI_HUNGUP_CONF_IND, kValue, Record<TWQDovConfStatus>()},
    {UI_DOV_LIST_OPR_NTY, kValue, Record<TConfDovInfo>()},
    {UI_TERMINAL_LEFT_CONF, kValue, kRoomName},
    {UI_POLL_LIST_IND, kValue, Record<TWqPollListInd>()},
    {UI_PVK_CHANGE_MODE_IND, Record<TWqPvkChanModeSetInfo>(), kU32},
    {UI_PVK_VOLUME_IND, Record<TWqPvkSetVolInfo>(), kU32},
    {UI_PVK_STOP_PLAY_IND, Record<TWqPvkBaseInfo>(), Bytes(2)},
    {UI_PVK_PLAY_IND, Record<TWqPvkBaseInfo>(), kU32},
    {UI_REG_RESULT_NTY, kValue, kRoomName},
    {UI_REG_ALIAS_REPEAT_NTY, Record<TWQRegNameRepeatInfo>(), kRoomName},
    {UI_ROOM_OFFLINE_NTY, kRoomName, kValue},
    {UI_SYS_TIME_RSP, Record<TWQTime>(), kValue},
    {UI_CUR_NM_SERVER_INFO_NTY, Record<TWQNMServerCfg>(), kValue},
    {UI_SET_AUDIO_PORT_IND, kValue, kU32},
    {UI_DEFAULT_AUD_PORT_IND, kValue, kU32},
    {UI_SET_AUDIO_MIXER_IND, kValue, kU32},
    {UI_MIX_RESTORE_DEFAULTS_IND, kValue, kU32},
    {UI_SET_AUDIO_EQUALIZER_IND, kValue, kU32},
    {UI_EQUALIZER_RESTORE_DEFAULTS_IND, kValue, kU32},
    {UI_UPDATE_IND, kU32, kValue},
    {UI_NUBO_IP_LIST_RSP, Record<TWQNuboList>(), kValue},
    {UI_CALL_SERVER_IND, Record<TWQCallSerInfo>(), kU32},
    // The version text of the terminal: 37 characters and the terminator.
    {UI_VER_INFO_NTY, Bytes(38), kValue},
    // Three camera power modes.
    {UI_CAM_POWER_STATE_NTY, Bytes(12), kValue},
    {UI_SET_MATRIX_SCENE_IND, Record<TWQMatrixSceneInfo>(), kU32},
    {UI_SEL_MATRIX_SCENE_IND, Record<TWQMatrixSceneInfo>(), kU32},
    {UI_CALENDAR_DATE_SEL, {EmPayloadKind::kWideText, 64}, kValue},
    // A new address-book entry or group: its index and its data (host order).
    {UI_ADD_ENTRY_NTY, kValue, Record<TAddrEntryData>()},
    {UI_ADD_GROUP_NTY, kValue, Record<TAddrGroupData>()},
};

}  // namespace

std::optional<TUIMsgPayload> FindUIMsgPayload(uint32_t dwMsgId) {
    for (const TUIMsgPayload& row : kPayloads)
        if (row.dwMsgId == dwMsgId) return row;
    return std::nullopt;
}

const TUIMsgPayload* GetUIMsgPayloads(size_t& count) {
    count = std::size(kPayloads);
    return kPayloads;
}
