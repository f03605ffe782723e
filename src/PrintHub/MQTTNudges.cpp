/*
 * Hands the caller's start and stop over to an MQTTSession, which does the work on its own thread
 * or the caller's.
 */
#include "PrintHub/MQTTNudges.h"

#include "PrintHub/MQTTSession.h"
#include "PrintHub/OwnThread.h"
#include "Runtime/RealClock.h"

namespace quillop {

MQTTNudges::MQTTNudges(HubLinked::MQTT settings, Timings timings, Placement placement) {
    Clock& clock = placement.clock ? *placement.clock : RealClock::shared();
    // The session refers to the clock without owning it, so a clock passed in must outlive the
    // session.
    auto* session = new MQTTSession(std::move(settings), timings, clock, std::move(placement.tls));
    session_ = placement.ownThread ? onOwnThread(session, QStringLiteral("quillop.nudges")) : onThisThread(session);
}

MQTTNudges::~MQTTNudges() {
    // The listener is stopped before it is let go; its thread then deletes it.
    stop();
}

std::shared_ptr<NudgeStream> MQTTNudges::start() {
    auto stream = std::make_shared<NudgeStream>();
    MQTTSession* session = session_.get();
    // Queued, so the stream is returned before the session touches it, and a later stop runs after
    // this start.
    QMetaObject::invokeMethod(
        session, [session, stream] { session->start(stream); }, Qt::QueuedConnection);
    return stream;
}

void MQTTNudges::stop() {
    MQTTSession* session = session_.get();
    QMetaObject::invokeMethod(
        session, [session] { session->stop(); }, Qt::QueuedConnection);
}

} // namespace quillop
