#pragma once

#include <QObject>

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

struct AvahiThreadedPoll;
struct AvahiClient;
struct AvahiEntryGroup;

namespace quillop {

// Makes one IPP printer queue visible on the local network over multicast DNS, through the Avahi daemon. Holds
// at most one registration. The Avahi client runs on a poll thread of its own (the advertiser's queue): every
// registration and every reply of the daemon is handled there, and advertise and stop wait until their work
// there is done. Without a daemon nothing is advertised and nothing fails beyond advertise answering false.
class BonjourAdvertiser final {
public:
    using TXTItems = std::vector<std::pair<std::string, std::string>>;

    // The service type with its two subtypes.
    static constexpr const char* serviceType = "_ipp._tcp";
    static constexpr const char* universalSubtype = "_universal._sub._ipp._tcp";
    static constexpr const char* printSubtype = "_print._sub._ipp._tcp";
    // A TXT item's length byte caps it.
    static constexpr std::size_t maxItemBytes = 255;

    // Starts the queue; registers nothing.
    BonjourAdvertiser();
    // Ends a registration still held, then the queue.
    ~BonjourAdvertiser();
    BonjourAdvertiser(const BonjourAdvertiser&) = delete;
    BonjourAdvertiser& operator=(const BonjourAdvertiser&) = delete;

    // Replaces any current registration with one of `name` on `port` with the TXT items in the order given, and
    // says whether the daemon accepted it. On a name conflict the registration moves on to another name by
    // itself. Never call it from the advertiser's own queue.
    bool advertise(const std::string& name, std::uint16_t port, const TXTItems& items);
    // Ends the current registration, if any.
    void stop();

    // The name registered now: the one asked for, or the one taken after a conflict; empty while idle.
    std::string registeredName() const;

    // The TXT items as record data: each "key=value" cut to 255 bytes after a length byte.
    static std::vector<std::vector<std::uint8_t>> txtRecord(const TXTItems& items);

private:
    // The queue's side: called with the poll locked.
    static constexpr int maxRenames = 12;
    bool registerService();
    int addService();
    bool takeAlternativeName();
    void endRegistration();
    void clientChanged(AvahiClient* client, int state);
    void groupChanged(AvahiEntryGroup* group, int state);
    friend struct AvahiCallbacks;

    AvahiThreadedPoll* poll_ = nullptr;
    AvahiClient* client_ = nullptr;
    AvahiEntryGroup* group_ = nullptr;

    // The registration wanted, kept so that a conflict or a daemon restart can register it again.
    bool wanted_ = false;
    std::string name_;
    std::uint16_t port_ = 0;
    std::vector<std::vector<std::uint8_t>> txt_;
    mutable std::mutex nameLock_;
    std::string registeredName_;
};

} // namespace quillop
