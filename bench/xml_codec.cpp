// Encode (CQvxMsg::MakePayload: the XML text of a body) and decode (CQvxMsg::Decode) of a
// small, a median and a large event of the catalogue, beside a bare TinyXML parse and print
// of the same text measured in the same run. The counter "x_tinyxml" is the codec's time per
// message divided by the bare parse-and-print time of that text.
#include <benchmark/benchmark.h>

#include <tinyxml.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "protocol/qvxmsg.h"
#include "protocol/qvxmsgcatalogue.h"

namespace {

struct TSample {
    uint16_t event = 0;
    std::string name;
    std::unique_ptr<CQvxMsg> msg;  // the record to encode (off the stack)
    std::vector<uint8_t> payload;  // its message as it goes on the wire
};

// ev_CfgDHCPIPInd, the event of median body length, ev_WqpMakeCall_Cmd.
std::vector<TSample>& Samples() {
    static std::vector<TSample> samples = [] {
        std::vector<TSample> out;
        if (QvxMsgInit() != 1) return out;
        size_t count = 0;
        const TQvxEventEntry* events = QvxMsgGetCatalogue(count);
        std::vector<const TQvxEventEntry*> withBody;
        for (size_t i = 0; i < count; ++i) {
            if (QvxMsgGetBodyLength(events[i].body) > 0) withBody.push_back(&events[i]);
        }
        std::sort(withBody.begin(), withBody.end(), [](auto* a, auto* b) {
            return QvxMsgGetBodyLength(a->body) < QvxMsgGetBodyLength(b->body);
        });
        const uint16_t ids[] = {QvxMsgGetEventIdByName("ev_CfgDHCPIPInd"),
                                withBody[withBody.size() / 2]->id,
                                QvxMsgGetEventIdByName("ev_WqpMakeCall_Cmd")};
        for (uint16_t id : ids) {
            TSample s;
            s.event = id;
            s.name = QvxMsgGetEventName(id);
            s.msg = std::make_unique<CQvxMsg>();
            s.msg->Clear();
            s.msg->m_wEvent = id;
            s.msg->m_wBodyLen =
                static_cast<uint16_t>(QvxMsgGetBodyLength(QvxMsgGetEvent(id)->body));
            s.payload.resize(QVX_MSG_BODY_LEN);
            uint16_t length = 0;
            if (s.msg->MakePayload(1, s.payload.data(), &length) != 0) continue;
            s.payload.resize(length);
            out.push_back(std::move(s));
        }
        return out;
    }();
    return samples;
}

// Nanoseconds of one bare TinyXML parse and print of the text.
double BareTinyXml(const char* text) {
    constexpr int kReps = 200;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kReps; ++i) {
        TiXmlDocument doc;
        doc.Parse(text);
        TiXmlPrinter printer;
        printer.SetIndent("    ");
        doc.Accept(&printer);
        benchmark::DoNotOptimize(printer.Size());
    }
    const std::chrono::duration<double, std::nano> d = std::chrono::steady_clock::now() - start;
    return d.count() / kReps;
}

template <typename Op>
void Run(benchmark::State& state, Op op) {
    auto& samples = Samples();
    if (static_cast<size_t>(state.range(0)) >= samples.size()) {
        state.SkipWithError("event not available");
        return;
    }
    TSample& s = samples[state.range(0)];
    const char* text = reinterpret_cast<const char*>(s.payload.data()) + QVX_MSG_CODEC_LEN;
    const double bare = BareTinyXml(text);
    auto work = std::make_unique<CQvxMsg>();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) op(s, *work);
    const std::chrono::duration<double, std::nano> d = std::chrono::steady_clock::now() - start;
    state.SetLabel(s.name + " (" + std::to_string(s.payload.size()) + " bytes)");
    state.counters["tinyxml_ns"] = bare;
    state.counters["x_tinyxml"] = d.count() / static_cast<double>(state.iterations()) / bare;
}

void BM_Encode(benchmark::State& state) {
    std::vector<uint8_t> out(QVX_MSG_BODY_LEN);
    Run(state, [&](TSample& s, CQvxMsg&) {
        uint16_t length = 0;
        benchmark::DoNotOptimize(s.msg->MakePayload(1, out.data(), &length));
    });
}

void BM_Decode(benchmark::State& state) {
    Run(state, [](TSample& s, CQvxMsg& work) {
        benchmark::DoNotOptimize(
            work.Decode(s.event, s.payload.data(), static_cast<uint32_t>(s.payload.size())));
    });
}

BENCHMARK(BM_Encode)->DenseRange(0, 2);
BENCHMARK(BM_Decode)->DenseRange(0, 2);

}  // namespace

BENCHMARK_MAIN();
