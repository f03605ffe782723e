#pragma once

#include "Quillop/Hub/HubTokens.h"
#include "Runtime/Clock.h"

#include <QObject>
#include <QThreadPool>

#include <chrono>
#include <map>
#include <memory>
#include <string>

namespace quillop {

// The attributes that name the token item of one hub in the Secret Service.
std::map<std::string, std::string> hubTokenQuery(const std::string& hub);

// The hub token in the user's keyring, through the Secret Service (libsecret) and nothing else: without a
// keyring there is no token, never a copy elsewhere. libsecret's calls block, and a locked keyring can keep
// one waiting for ever, so each runs on the store's own worker thread (one at a time, in order) while the
// caller waits on the clock; past the time-out the call is cancelled and counts as failed.
class HubTokenStore final : public QObject, public HubTokens {
    Q_OBJECT
public:
    explicit HubTokenStore(Clock& clock, Duration timeout = std::chrono::seconds(5), QObject* parent = nullptr);
    ~HubTokenStore() override;

    QCoro::Task<std::optional<std::string>> readHubToken(std::string hub) override;
    QCoro::Task<bool> storeHubToken(std::string token, std::string hub) override;
    QCoro::Task<void> deleteHubToken(std::string hub) override;

    struct Call;

private:
    QCoro::Task<bool> finish(std::shared_ptr<Call> call);
    std::shared_ptr<Call> start(std::function<bool(Call&)> work);

    Clock& clock_;
    Duration timeout_;
    QThreadPool worker_;
    std::shared_ptr<struct Calls> calls_;
};

} // namespace quillop
