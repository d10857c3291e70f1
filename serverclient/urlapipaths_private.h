// The paths of the conference management server's API that the conference handlers and the
// template handler ask for. In a pattern each "%s" stands for one id, sent as one encoded path
// segment (BuildUrlPath, CUrlConfExchange::Path).
#pragma once

// ---- conference lists and templates --------------------------------------------------------
inline constexpr char kBookedPath[] = "/api/v1/mc/booked_confs";
inline constexpr char kOngoingPath[] = "/api/v1/vc/confs";
inline constexpr char kConfsPath[] = "/api/v1/mc/confs";
inline constexpr char kEndConfPattern[] = "/api/v1/mc/confs/%s";
inline constexpr char kPubPath[] = "/api/v1/mc/public_templates";
inline constexpr char kPubIdPattern[] = "/api/v1/mc/public_templates/%s";
inline constexpr char kPersonPath[] = "/api/v1/mc/personal_templates";
inline constexpr char kPersonIdPattern[] = "/api/v1/mc/personal_templates/%s";

// ---- one conference ------------------------------------------------------------------------
inline constexpr char kConfPattern[] = "/api/v1/vc/confs/%s";
inline constexpr char kChairmanPattern[] = "/api/v1/vc/confs/%s/chairman";
inline constexpr char kSpeakerPattern[] = "/api/v1/vc/confs/%s/speaker";
inline constexpr char kDualPattern[] = "/api/v1/vc/confs/%s/dualstream";

// Terminals.
inline constexpr char kMtsPattern[] = "/api/v1/vc/confs/%s/mts";
inline constexpr char kOnlineMtsPattern[] = "/api/v1/vc/confs/%s/online_mts";
inline constexpr char kVideosPattern[] = "/api/v1/vc/confs/%s/mts/%s/videos";
inline constexpr char kSilencePattern[] = "/api/v1/vc/confs/%s/mts/%s/silence";
inline constexpr char kMutePattern[] = "/api/v1/vc/confs/%s/mts/%s/mute";
inline constexpr char kCameraPattern[] = "/api/v1/vc/confs/%s/mts/%s/camera";

// Chairman poll; the server holds one composition and one mix per conference, both with the
// index 1.
inline constexpr char kPollPattern[] = "/api/v1/vc/confs/%s/chairman_poll";
inline constexpr char kPollStatePattern[] = "/api/v1/vc/confs/%s/chairman_poll/state";
inline constexpr char kMxrsPattern[] = "/api/v1/vc/confs/%s/mxrs";
inline constexpr char kMxrPattern[] = "/api/v1/vc/confs/%s/mxrs/1";
inline constexpr char kMixsPattern[] = "/api/v1/vc/confs/%s/mixs";
inline constexpr char kMixPattern[] = "/api/v1/vc/confs/%s/mixs/1";
inline constexpr char kMixMembersPattern[] = "/api/v1/vc/confs/%s/mixs/1/members";

// Select-to-view and monitors.
inline constexpr char kInspectionsPattern[] = "/api/v1/vc/confs/%s/inspections";
inline constexpr char kInspectionPattern[] = "/api/v1/vc/confs/%s/inspections/%s/%s";
inline constexpr char kMonitorsPattern[] = "/api/v1/vc/confs/%s/monitors";
inline constexpr char kMonitorPattern[] = "/api/v1/vc/confs/%s/monitors/%s/%s";
inline constexpr char kKeyFramePattern[] = "/api/v1/vc/confs/%s/neediframe/monitors";
inline constexpr char kMonitorBeatPattern[] = "/api/v1/vc/confs/%s/monitors_heartbeat";

// Recording and voice activation.
inline constexpr char kRecordersPattern[] = "/api/v1/vc/confs/%s/recorders";
inline constexpr char kRecorderPattern[] = "/api/v1/vc/confs/%s/recorders/%s";
inline constexpr char kRecorderStatePattern[] = "/api/v1/vc/confs/%s/recorders/%s/state";
inline constexpr char kVadPattern[] = "/api/v1/vc/confs/%s/vad";
