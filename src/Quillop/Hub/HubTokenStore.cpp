#include "Quillop/Hub/HubTokenStore.h"

#include "Quillop/Hub/HubAppIdentity.h"
#include "Runtime/Cancellation.h"

#include <QCoreApplication>
#include <QMetaObject>

// GLib's headers use `signals` as a member name, which Qt defines as a keyword.
#undef signals
#include <libsecret/secret.h>

#include <vector>

namespace quillop {

namespace {

constexpr const char* tokenLabel = "Quillop hub token";

// The generic-password schema: the attributes alone name the item, whatever schema wrote it.
const SecretSchema& tokenSchema() {
    static const SecretSchema schema = {
        "org.freedesktop.Secret.Generic",
        SECRET_SCHEMA_DONT_MATCH_NAME,
        {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"account", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, {}}},
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr};
    return schema;
}

struct HashTableFree {
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
using Attributes = std::unique_ptr<GHashTable, HashTableFree>;

Attributes attributesOf(const std::string& hub) {
    Attributes table(g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free));
    for (const auto& [key, value] : hubTokenQuery(hub))
        g_hash_table_insert(table.get(), g_strdup(key.c_str()), g_strdup(value.c_str()));
    return table;
}

// The Secret Service on the session bus, or none (no provider, a refusal, cancelled). Errors are not
// reported: the token's users only tell "token" from "no token".
struct Service {
    explicit Service(GCancellable* cancellable) {
        GError* error = nullptr;
        service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, cancellable, &error);
        g_clear_error(&error);
    }
    ~Service() {
        if (service) g_object_unref(service);
    }
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;
    SecretService* service = nullptr;
};

void clearItem(SecretService* service, const std::string& hub, GCancellable* cancellable) {
    GError* error = nullptr;
    secret_service_clear_sync(service, &tokenSchema(), attributesOf(hub).get(), cancellable, &error);
    g_clear_error(&error);
}

} // namespace

std::map<std::string, std::string> hubTokenQuery(const std::string& hub) {
    return {{"service", std::string(appIdentifier) + ".hub"}, {"account", hub}};
}

// One libsecret call: its cancellable, what it found, and the switch the worker throws when it is done.
struct HubTokenStore::Call {
    Call() : cancellable(g_cancellable_new()) {}
    ~Call() { g_object_unref(cancellable); }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

    GCancellable* cancellable;
    CancelSource done;
    bool ok = false;
    std::optional<std::string> token;
};

// The calls that may still run on the worker, so that tearing the store down cancels them.
struct Calls {
    std::vector<std::weak_ptr<HubTokenStore::Call>> live;
};

HubTokenStore::HubTokenStore(Clock& clock, Duration timeout, QObject* parent)
    : QObject(parent), clock_(clock), timeout_(timeout), calls_(std::make_shared<Calls>()) {
    // One thread, so the calls reach the keyring in the order they were made (a delete before its add).
    worker_.setMaxThreadCount(1);
    worker_.setExpiryTimeout(-1);
}

HubTokenStore::~HubTokenStore() {
    worker_.clear();
    for (const auto& weak : calls_->live)
        if (auto call = weak.lock()) g_cancellable_cancel(call->cancellable);
    worker_.waitForDone();
}

std::shared_ptr<HubTokenStore::Call> HubTokenStore::start(std::function<bool(Call&)> work) {
    auto call = std::make_shared<Call>();
    std::erase_if(calls_->live, [](const auto& weak) { return weak.expired(); });
    calls_->live.push_back(call);
    worker_.start([call, work = std::move(work)] {
        if (!g_cancellable_is_cancelled(call->cancellable)) call->ok = work(*call);
        // The waiting coroutine resumes on the main thread, where it was started.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [call] { call->done.cancel(); }, Qt::QueuedConnection);
    });
    return call;
}

QCoro::Task<bool> HubTokenStore::finish(std::shared_ptr<Call> call) {
    const bool expired = co_await clock_.sleep(timeout_, call->done.token());
    if (expired) {
        g_cancellable_cancel(call->cancellable);
        co_return false;
    }
    co_return call->ok;
}

QCoro::Task<std::optional<std::string>> HubTokenStore::readHubToken(std::string hub) {
    auto call = start([hub](Call& call) {
        Service keyring(call.cancellable);
        if (!keyring.service) return false;
        GError* error = nullptr;
        SecretValue* value = secret_service_lookup_sync(keyring.service, &tokenSchema(), attributesOf(hub).get(),
                                                        call.cancellable, &error);
        g_clear_error(&error);
        if (!value) return false;
        gsize length = 0;
        const gchar* bytes = secret_value_get(value, &length);
        if (g_utf8_validate(bytes, static_cast<gssize>(length), nullptr)) call.token.emplace(bytes, length);
        secret_value_unref(value);
        return call.token.has_value();
    });
    const bool found = co_await finish(call);
    if (!found) co_return std::nullopt;
    co_return call->token;
}

QCoro::Task<bool> HubTokenStore::storeHubToken(std::string token, std::string hub) {
    auto call = start([token = std::move(token), hub](Call& call) {
        Service keyring(call.cancellable);
        if (!keyring.service) return false;
        // Replaced, never updated in place, so the item always carries the current label.
        clearItem(keyring.service, hub, call.cancellable);
        SecretValue* value = secret_value_new(token.data(), static_cast<gssize>(token.size()), "text/plain");
        GError* error = nullptr;
        const gboolean stored =
            secret_service_store_sync(keyring.service, &tokenSchema(), attributesOf(hub).get(),
                                      SECRET_COLLECTION_DEFAULT, tokenLabel, value, call.cancellable, &error);
        g_clear_error(&error);
        secret_value_unref(value);
        return stored == TRUE;
    });
    const bool stored = co_await finish(call);
    co_return stored;
}

QCoro::Task<void> HubTokenStore::deleteHubToken(std::string hub) {
    auto call = start([hub](Call& call) {
        Service keyring(call.cancellable);
        if (!keyring.service) return false;
        clearItem(keyring.service, hub, call.cancellable);
        return true;
    });
    co_await finish(call);
}

} // namespace quillop
