#include "PrintServer/BonjourAdvertiser.h"

#include <avahi-client/client.h>
#include <avahi-client/publish.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/thread-watch.h>

#include <algorithm>

namespace quillop {

namespace {

// Holds the poll's lock for one step of work on the queue.
class PollLock {
public:
    explicit PollLock(AvahiThreadedPoll* poll) : poll_(poll) {
        if (poll_) avahi_threaded_poll_lock(poll_);
    }
    ~PollLock() {
        if (poll_) avahi_threaded_poll_unlock(poll_);
    }
    PollLock(const PollLock&) = delete;
    PollLock& operator=(const PollLock&) = delete;

private:
    AvahiThreadedPoll* poll_;
};

AvahiStringList* stringList(const std::vector<std::vector<std::uint8_t>>& items) {
    // avahi_string_list_add prepends: build from the back so that the items stand in the order given.
    AvahiStringList* list = nullptr;
    for (auto item = items.rbegin(); item != items.rend(); ++item)
        list = avahi_string_list_add_arbitrary(list, item->data(), item->size());
    return list;
}

} // namespace

// Avahi's callbacks, with the advertiser as their context.
struct AvahiCallbacks {
    static void client(AvahiClient* client, AvahiClientState state, void* self) {
        static_cast<BonjourAdvertiser*>(self)->clientChanged(client, state);
    }
    static void group(AvahiEntryGroup* group, AvahiEntryGroupState state, void* self) {
        static_cast<BonjourAdvertiser*>(self)->groupChanged(group, state);
    }
};

BonjourAdvertiser::BonjourAdvertiser() {
    poll_ = avahi_threaded_poll_new();
    if (!poll_) return;
    if (avahi_threaded_poll_start(poll_) < 0) {
        avahi_threaded_poll_free(poll_);
        poll_ = nullptr;
    }
}

BonjourAdvertiser::~BonjourAdvertiser() {
    if (!poll_) return;
    {
        PollLock lock(poll_);
        wanted_ = false;
        endRegistration();
        if (client_) avahi_client_free(client_);
        client_ = nullptr;
    }
    avahi_threaded_poll_stop(poll_);
    avahi_threaded_poll_free(poll_);
}

std::vector<std::vector<std::uint8_t>> BonjourAdvertiser::txtRecord(const TXTItems& items) {
    std::vector<std::vector<std::uint8_t>> record;
    record.reserve(items.size());
    for (const auto& [key, value] : items) {
        const std::string text = key + "=" + value;
        const std::size_t length = std::min(text.size(), maxItemBytes);
        record.emplace_back(text.begin(), text.begin() + std::ptrdiff_t(length));
    }
    return record;
}

bool BonjourAdvertiser::advertise(const std::string& name, std::uint16_t port, const TXTItems& items) {
    if (!poll_) return false;
    PollLock lock(poll_);
    endRegistration();
    wanted_ = true;
    name_ = name;
    port_ = port;
    txt_ = txtRecord(items);

    if (!client_) {
        int error = 0;
        // NO_FAIL: a daemon that is missing or restarts later leaves the client waiting instead of dead.
        client_ = avahi_client_new(avahi_threaded_poll_get(poll_), AVAHI_CLIENT_NO_FAIL, &AvahiCallbacks::client, this,
                                   &error);
        if (!client_) return false;
    }
    const bool accepted = registerService();
    if (!accepted) wanted_ = false;
    return accepted;
}

void BonjourAdvertiser::stop() {
    if (!poll_) return;
    PollLock lock(poll_);
    wanted_ = false;
    endRegistration();
}

std::string BonjourAdvertiser::registeredName() const {
    std::lock_guard guard(nameLock_);
    return registeredName_;
}

bool BonjourAdvertiser::registerService() {
    const int state = avahi_client_get_state(client_);
    if (state != AVAHI_CLIENT_S_RUNNING && state != AVAHI_CLIENT_S_REGISTERING) return false;
    if (!group_) group_ = avahi_entry_group_new(client_, &AvahiCallbacks::group, this);
    if (!group_) return false;
    // The client's own callback may have registered it already, from inside avahi_client_new.
    if (!avahi_entry_group_is_empty(group_)) return true;

    // A name that this daemon already serves for another program is refused at once: move on to the
    // alternatives ("Name #2", ...) as a conflict on the network would, a bounded number of times.
    int result = AVAHI_ERR_COLLISION;
    for (int attempt = 0; attempt < maxRenames && result == AVAHI_ERR_COLLISION; ++attempt) {
        if (attempt > 0 && !takeAlternativeName()) break;
        result = addService();
        if (result < 0) avahi_entry_group_reset(group_);
    }
    if (result >= 0) result = avahi_entry_group_commit(group_);
    if (result < 0) {
        avahi_entry_group_reset(group_);
        return false;
    }
    std::lock_guard guard(nameLock_);
    registeredName_ = name_;
    return true;
}

int BonjourAdvertiser::addService() {
    AvahiStringList* txt = stringList(txt_);
    int result = avahi_entry_group_add_service_strlst(group_, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, AvahiPublishFlags(0),
                                                      name_.c_str(), serviceType, nullptr, nullptr, port_, txt);
    avahi_string_list_free(txt);
    for (const char* subtype : {universalSubtype, printSubtype}) {
        if (result < 0) break;
        result =
            avahi_entry_group_add_service_subtype(group_, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, AvahiPublishFlags(0),
                                                  name_.c_str(), serviceType, nullptr, subtype);
    }
    return result;
}

bool BonjourAdvertiser::takeAlternativeName() {
    char* alternative = avahi_alternative_service_name(name_.c_str());
    if (!alternative) return false;
    name_ = alternative;
    avahi_free(alternative);
    return true;
}

void BonjourAdvertiser::endRegistration() {
    if (group_) avahi_entry_group_free(group_);
    group_ = nullptr;
    std::lock_guard guard(nameLock_);
    registeredName_.clear();
}

void BonjourAdvertiser::clientChanged(AvahiClient* client, int state) {
    // Called from inside avahi_client_new too, before client_ is set.
    client_ = client;
    switch (state) {
    case AVAHI_CLIENT_S_RUNNING:
        // The daemon came (back): register what is wanted when nothing is registered.
        if (wanted_) registerService();
        break;
    case AVAHI_CLIENT_S_COLLISION:
    case AVAHI_CLIENT_S_REGISTERING:
        // The host name changed: the records are dropped and made again once the daemon runs.
        if (group_) avahi_entry_group_reset(group_);
        break;
    case AVAHI_CLIENT_FAILURE:
    case AVAHI_CLIENT_CONNECTING:
        // The daemon went away; the group died with it.
        group_ = nullptr;
        break;
    default:
        break;
    }
}

void BonjourAdvertiser::groupChanged(AvahiEntryGroup* group, int state) {
    if (state != AVAHI_ENTRY_GROUP_COLLISION || group != group_ || !wanted_) return;
    // Another service on the network holds the name: take the next alternative ("Name #2", ...) and register
    // again, as the DNS-SD service does on its own.
    if (!takeAlternativeName()) return;
    avahi_entry_group_reset(group);
    registerService();
}

} // namespace quillop
