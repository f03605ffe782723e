#include "Quillop/Hub/HubTokenStore.h"

#include "Quillop/Hub/HubAppIdentity.h"
#include "Quillop/support/PrivateSessionBus.h"
#include "Runtime/RealClock.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#undef signals
#include <libsecret/secret.h>

using namespace std::chrono_literals;

namespace quillop {
namespace {

// Each test has a bus of its own; libsecret and GDBus keep their session connection for the process, so the
// tests let go of it before the bus goes away, and a vanishing bus must not end the test program.
class HubTokenStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bus.isRunning());
        GError* error = nullptr;
        session = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        g_clear_error(&error);
        ASSERT_NE(session, nullptr);
        g_dbus_connection_set_exit_on_close(session, FALSE);
    }
    void TearDown() override {
        secret_service_disconnect();
        if (session) g_object_unref(session);
    }

    void startKeyring() {
        ASSERT_NE(bus.start("gnome-keyring-daemon", {"--foreground", "--unlock", "--components=secrets"}, "pw"),
                  nullptr);
        ASSERT_TRUE(bus.waitForName("org.freedesktop.secrets"));
    }

    // The items the keyring holds for `hub`, with their labels.
    std::vector<std::string> labelsOfItems(const std::string& hub) {
        GHashTable* attributes = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
        for (const auto& [key, value] : hubTokenQuery(hub))
            g_hash_table_insert(attributes, g_strdup(key.c_str()), g_strdup(value.c_str()));
        GError* error = nullptr;
        SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
        GList* items =
            service ? secret_service_search_sync(service, nullptr, attributes, SECRET_SEARCH_ALL, nullptr, &error)
                    : nullptr;
        g_clear_error(&error);
        std::vector<std::string> labels;
        for (GList* item = items; item; item = item->next) {
            gchar* label = secret_item_get_label(SECRET_ITEM(item->data));
            labels.emplace_back(label ? label : "");
            g_free(label);
        }
        g_list_free_full(items, g_object_unref);
        if (service) g_object_unref(service);
        g_hash_table_unref(attributes);
        return labels;
    }

    test::PrivateSessionBus bus;
    GDBusConnection* session = nullptr;
};

TEST(HubTokenQuery, NamesTheItemByServiceAndHubAddress) {
    const auto query = hubTokenQuery("https://hub.example/");
    EXPECT_EQ(query.size(), 2u);
    EXPECT_EQ(query.at("service"), std::string(appIdentifier) + ".hub");
    EXPECT_EQ(query.at("account"), "https://hub.example/");
}

TEST_F(HubTokenStoreTest, KeepsOneItemPerHubAddressInAnUnlockedKeyring) {
    startKeyring();
    HubTokenStore store(RealClock::shared(), 20s);
    const std::string hub = "https://hub.example";

    EXPECT_EQ(QCoro::waitFor(store.readHubToken(hub)), std::nullopt);
    EXPECT_TRUE(QCoro::waitFor(store.storeHubToken("first", hub)));
    EXPECT_TRUE(QCoro::waitFor(store.storeHubToken("second", hub)));
    EXPECT_EQ(QCoro::waitFor(store.readHubToken(hub)), "second");
    EXPECT_EQ(labelsOfItems(hub), std::vector<std::string>{"Quillop hub token"});

    // Another address's text, however close, is another item.
    EXPECT_EQ(QCoro::waitFor(store.readHubToken(hub + "/")), std::nullopt);
    const std::string nonAscii = "t\xc3\xb6ken-\xe2\x9c\x93";
    EXPECT_TRUE(QCoro::waitFor(store.storeHubToken(nonAscii, hub + "/")));
    EXPECT_EQ(QCoro::waitFor(store.readHubToken(hub + "/")), nonAscii);
    EXPECT_EQ(QCoro::waitFor(store.readHubToken(hub)), "second");

    QCoro::waitFor(store.deleteHubToken(hub));
    EXPECT_EQ(QCoro::waitFor(store.readHubToken(hub)), std::nullopt);
    EXPECT_TRUE(labelsOfItems(hub).empty());
    EXPECT_EQ(QCoro::waitFor(store.readHubToken(hub + "/")), nonAscii);
}

TEST_F(HubTokenStoreTest, WithoutAKeyringThereIsNoToken) {
    HubTokenStore store(RealClock::shared(), 20s);
    EXPECT_FALSE(QCoro::waitFor(store.storeHubToken("secret", "https://hub.example")));
    EXPECT_EQ(QCoro::waitFor(store.readHubToken("https://hub.example")), std::nullopt);
    QCoro::waitFor(store.deleteHubToken("https://hub.example"));
}

TEST_F(HubTokenStoreTest, AKeyringThatNeverAnswersTimesOut) {
    // Owns the keyring's name and never reads a message: every call to it waits for ever.
    const QString silent = "import dbus, sys, time\n"
                           "bus = dbus.SessionBus()\n"
                           "bus.request_name('org.freedesktop.secrets')\n"
                           "time.sleep(120)\n";
    ASSERT_NE(bus.start("/usr/bin/python3", {"-c", silent}), nullptr);
    ASSERT_TRUE(bus.waitForName("org.freedesktop.secrets"));

    HubTokenStore store(RealClock::shared(), 500ms);
    EXPECT_EQ(QCoro::waitFor(store.readHubToken("https://hub.example")), std::nullopt);
    EXPECT_FALSE(QCoro::waitFor(store.storeHubToken("secret", "https://hub.example")));
    // The calls given up on were cancelled: the store goes away without waiting for the keyring.
}

} // namespace
} // namespace quillop
