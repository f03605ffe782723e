/*
 * Times the print server's HTTP code in memory, without sockets: parsing a small request in one
 * call, parsing large uploads piece by piece, and building a status answer. Inputs are built
 * before each timing loop, so their cost stays out of the figures. The upload case frames its body
 * by length or in chunks, then feeds a fresh parser in every iteration.
 */
#include "PrintServer/HTTPRequest.h"
#include "PrintServer/HTTPRequestParser.h"
#include "PrintServer/HTTPResponse.h"
#include "PrintServer/PrinterReport.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace quillop;

namespace {

void ParseStatusRequest(benchmark::State& state) {
    const std::string bytes = "GET /api/status?printer=Desk HTTP/1.1\r\nHost: 127.0.0.1:8631\r\n"
                              "User-Agent: curl/7.88.1\r\nAccept: */*\r\n\r\n";
    for (auto _ : state) benchmark::DoNotOptimize(HTTPRequest::parse(bytes));
    state.SetBytesProcessed(std::int64_t(state.iterations() * bytes.size()));
}
BENCHMARK(ParseStatusRequest);

// A body arriving in reads of 64 KB, parsed after every read as the server does.
std::string upload(std::size_t size, bool chunked) {
    std::string bytes = "POST /ipp/print HTTP/1.1\r\nHost: x\r\n";
    if (!chunked) return bytes + "Content-Length: " + std::to_string(size) + "\r\n\r\n" + std::string(size, 'a');
    bytes += "Transfer-Encoding: chunked\r\n\r\n";
    // Chunk sizes are hexadecimal, so 1000 announces 4096 bytes; a 1 MB body becomes 256 such
    // chunks.
    for (std::size_t left = size; left > 0; left -= std::min<std::size_t>(left, 4096)) {
        bytes += "1000\r\n" + std::string(std::min<std::size_t>(left, 4096), 'a') + "\r\n";
    }
    return bytes + "0\r\n\r\n";
}

void ParseUploadInReads(benchmark::State& state) {
    const std::string bytes = upload(std::size_t(state.range(0)) << 20, state.range(1) != 0);
    for (auto _ : state) {
        // As the server reads: each read after the bytes not taken yet, which are then dropped.
        HTTPRequestParser parser;
        std::string unread;
        for (std::size_t start = 0; start < bytes.size(); start += 65'536) {
            // substr stops at the end of the bytes, so the last read may be short: 1 MB with a
            // Content-Length takes 17 reads, the last of 62 bytes.
            unread.append(std::string_view(bytes).substr(start, 65'536));
            benchmark::DoNotOptimize(parser.parse(unread));
            unread.erase(0, parser.taken());
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * bytes.size()));
}
BENCHMARK(ParseUploadInReads)
    ->ArgsProduct({{1, 24}, {0, 1}})
    ->ArgNames({"MB", "chunked"})
    ->Unit(benchmark::kMillisecond);

void WriteStatusAnswer(benchmark::State& state) {
    PrinterReport report;
    report.connected = true;
    report.printer = "Desk";
    report.battery = 80;
    report.temperature = 35;
    report.intensity = 60;
    report.paper = true;
    // Copied before the list is set, so the entries carry no printer lists of their own.
    PrinterReport entry = report;
    entry.isDefault = true;
    report.printers = std::vector<PrinterReport>{entry, entry};
    for (auto _ : state) benchmark::DoNotOptimize(HTTPResponse::json(report.toJSON()).serialized());
}
BENCHMARK(WriteStatusAnswer);

} // namespace
