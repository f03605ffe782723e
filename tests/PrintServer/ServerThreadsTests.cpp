// The threads that serve the port are made once, at launch, and kept: servers and queues made again later (a
// setting changed) go on the same threads, also when the process has no descriptor left, where making a thread
// would end it. The server then says that it cannot listen, and listens once descriptors come free.
#include "FakePrintBackend.h"
#include "PrintServer/HTTPServer.h"
#include "PrintServer/IPPPrinter.h"
#include "PrintServer/ServerThreads.h"
#include "ServerTesting.h"
#include "support/TakenDescriptors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <memory>

using namespace quillop;
using namespace quillop::test;

namespace {

std::ptrdiff_t threadsOfProcess() {
    return std::distance(std::filesystem::directory_iterator("/proc/self/task"), std::filesystem::directory_iterator());
}

TEST(ServerThreads, ServersAndQueuesMadeAgainMakeNoThreadEvenWithoutDescriptors) {
    QUILLOP_SKIP_UNDER_SANITIZERS_WITHOUT_DESCRIPTORS();
    ServerThreads::startAll();
    const auto before = threadsOfProcess();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        StateLog log;
        std::shared_ptr<IPPPrinter> queue;
        std::unique_ptr<HTTPServer> server;
        {
            TakenDescriptors taken;
            queue = IPPPrinter::create({"Desk", "MXW-W5 Thermal Printer", QUuid::createUuid(), "/ipp/print"},
                                       std::make_shared<FakePrintBackend>());
            server = std::make_unique<HTTPServer>(
                0, log.callback(), [queue](HTTPRequest request) { return queue->handle(std::move(request)); });
            server->start();
            ASSERT_TRUE(log.waitFor(HTTPServerState::Kind::failed));
        }
        server->start();
        ASSERT_TRUE(log.waitFor(HTTPServerState::Kind::listening));
        RawClient client(log.port());
        client.send("GET /ipp/print HTTP/1.1\r\n\r\n");
        EXPECT_TRUE(client.readToEnd().ends_with("Add it as an AirPrint or IPP Everywhere printer.\n"));
        EXPECT_EQ(threadsOfProcess(), before);
    }
}

} // namespace
