// Encode (CQvxMsg::MakePayload: the XML text of a body) and decode of a small, a median and a
// large event of the catalogue, each beside the bare TinyXML work on the same text, measured in
// the same run:
//   BM_Encode              MakePayload to a remote node;
//                          print_ns: TinyXML printing the parsed document of the text
//                          (x_print = encode / print); build_print_ns: TinyXML building the
//                          same document through its own calls and printing it (x_build_print);
//   BM_Decode              what a handler does: CQvxRecvMsg::Decode into the thread's receive
//                          record; parse_ns: TinyXML parsing the text (x_parse = decode / parse);
//   BM_DecodeClearedRecord the same into a record cleared whole first (CQvxMsg::Clear, then
//                          CQvxMsg::Decode), as every handler did before the receive record.
// The ratios come from batches of the codec and of TinyXML taken in turn (thread CPU time, the
// median of each over the rounds), so that both see the same machine.
#include <benchmark/benchmark.h>

#include <tinyxml.h>

#include <algorithm>
#include <ctime>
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
    const char* Text() const {
        return reinterpret_cast<const char*>(payload.data()) + QVX_MSG_CODEC_LEN;
    }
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

double ThreadCpuNs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e9 + static_cast<double>(ts.tv_nsec);
}

template <typename Op>
double BatchNs(Op& op, int n) {
    const double start = ThreadCpuNs();
    for (int i = 0; i < n; ++i) op();
    return (ThreadCpuNs() - start) / n;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Nanoseconds per call of the codec and of the bare work, from batches taken in turn.
template <typename Codec, typename Bare>
std::pair<double, double> Interleaved(Codec codec, Bare bare) {
    int n = 1;
    while (n < (1 << 16) && BatchNs(bare, n) * n < 200e3) n *= 2;
    std::vector<double> a;
    std::vector<double> b;
    for (int round = 0; round < 15; ++round) {
        a.push_back(BatchNs(codec, n));
        b.push_back(BatchNs(bare, n));
    }
    return {Median(a), Median(b)};
}

TSample* Sample(benchmark::State& state) {
    auto& samples = Samples();
    if (static_cast<size_t>(state.range(0)) >= samples.size()) {
        state.SkipWithError("event not available");
        return nullptr;
    }
    TSample& s = samples[state.range(0)];
    state.SetLabel(s.name + " (" + std::to_string(s.payload.size()) + " bytes)");
    return &s;
}

void Report(benchmark::State& state, const char* bareName, const char* ratioName,
            std::pair<double, double> ns) {
    state.counters[bareName] = ns.second;
    state.counters[ratioName] = ns.first / ns.second;
}

// TinyXML building a copy of `from` under `to` through its own calls.
void BuildLike(const TiXmlElement& from, TiXmlNode& to) {
    auto* element = new TiXmlElement(from.Value());
    for (const TiXmlAttribute* a = from.FirstAttribute(); a != nullptr; a = a->Next())
        element->SetAttribute(a->Name(), a->Value());
    to.LinkEndChild(element);
    for (const TiXmlElement* child = from.FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        BuildLike(*child, *element);
    }
}

void BM_Encode(benchmark::State& state) {
    TSample* s = Sample(state);
    if (s == nullptr) return;
    std::vector<uint8_t> out(QVX_MSG_BODY_LEN);
    auto encode = [&] {
        uint16_t length = 0;
        benchmark::DoNotOptimize(s->msg->MakePayload(1, out.data(), &length));
    };
    TiXmlDocument parsed;
    parsed.Parse(s->Text());
    auto print = [&] {
        TiXmlPrinter printer;
        printer.SetIndent("    ");
        parsed.Accept(&printer);
        benchmark::DoNotOptimize(printer.Size());
    };
    auto buildPrint = [&] {
        TiXmlDocument doc;
        BuildLike(*parsed.RootElement(), doc);
        TiXmlPrinter printer;
        printer.SetIndent("    ");
        doc.Accept(&printer);
        benchmark::DoNotOptimize(printer.Size());
    };
    Report(state, "print_ns", "x_print", Interleaved(encode, print));
    Report(state, "build_print_ns", "x_build_print", Interleaved(encode, buildPrint));
    for (auto _ : state) encode();
}

template <typename Decode>
void RunDecode(benchmark::State& state, Decode decode) {
    TSample* s = Sample(state);
    if (s == nullptr) return;
    auto codec = [&] { benchmark::DoNotOptimize(decode(*s)); };
    auto parse = [&] {
        TiXmlDocument doc;
        doc.Parse(s->Text());
        benchmark::DoNotOptimize(doc.RootElement());
    };
    Report(state, "parse_ns", "x_parse", Interleaved(codec, parse));
    for (auto _ : state) codec();
}

void BM_Decode(benchmark::State& state) {
    RunDecode(state, [](const TSample& s) {
        const CQvxRecvLease rec;
        return rec->Decode(s.event, s.payload.data(), static_cast<uint32_t>(s.payload.size()),
                           0x10002, 1);
    });
}

void BM_DecodeClearedRecord(benchmark::State& state) {
    auto work = std::make_unique<CQvxMsg>();
    RunDecode(state, [&](const TSample& s) {
        work->Clear();
        work->m_dwSrcIID = 0x10002;
        work->m_dwSrcNode = 1;
        return work->Decode(s.event, s.payload.data(), static_cast<uint32_t>(s.payload.size()));
    });
}

BENCHMARK(BM_Encode)->DenseRange(0, 2);
BENCHMARK(BM_Decode)->DenseRange(0, 2);
BENCHMARK(BM_DecodeClearedRecord)->DenseRange(0, 2);

}  // namespace

BENCHMARK_MAIN();
