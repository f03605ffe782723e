/*
 * Times two readers of hub traffic on input built in memory: the JSON answer to a check-in, and a
 * run of MQTT packets laid end to end. Each benchmark makes its input before the timed loop, so
 * only decoding is measured.
 */
#include "PrintHub/HubJson.h"
#include "PrintHub/MQTTPacket.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace quillop;

// A check-in answer with many prints: what the agent reads at every check-in.
static void readCheckInAnswer(benchmark::State& state) {
    std::string json = R"({"ready":[)";
    for (int i = 0; i < state.range(0); ++i) {
        // No comma before the first entry, so the array stays valid JSON for every count.
        if (i) json += ",";
        json += R"({"id":"p)" + std::to_string(i) +
                R"(","from":{"name":"Ann","handle":"ann"},"printer":{"id":"U1","name":"Desk"},"rows":800,)"
                R"("sentAt":"2025-05-01T09:30:00.250Z","expiresAt":"2025-05-02T09:30:00Z"})";
    }
    json += R"(],"waiting":[]})";
    const HubBytes body(json.begin(), json.end());
    for (auto _ : state) benchmark::DoNotOptimize(decodeHubCheck(body));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * std::int64_t(body.size()));
}
BENCHMARK(readCheckInAnswer)->Arg(10)->Arg(1000);

// A burst of nudges arriving in one read, each acknowledged.
static void readPublishBurst(benchmark::State& state) {
    HubBytes burst;
    // By MQTT, 0x32 is a PUBLISH at QoS 1. The body is a two-byte topic length (0x000C, the 12
    // characters of quillop/mac1), the topic, packet identifier 10 and the payload "hi".
    const HubBytes one = MQTTPacket::encode(
        0x32, HubBytes{0x00, 0x0C, 'q', 'u', 'i', 'l', 'l', 'o', 'p', '/', 'm', 'a', 'c', '1', 0x00, 0x0A, 'h', 'i'});
    for (int i = 0; i < 1000; ++i) burst.insert(burst.end(), one.begin(), one.end());
    for (auto _ : state) {
        std::size_t offset = 0;
        std::size_t used = 0;
        // Each read reports in used how many bytes it took, which moves offset to the next packet.
        // The loop ends at the first result that is not an Inbound.
        while (std::holds_alternative<MQTTPacket::Inbound>(
            MQTTPacket::read(std::span<const std::uint8_t>(burst).subspan(offset), used)))
            offset += used;
        benchmark::DoNotOptimize(offset);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(readPublishBurst);
