#pragma once

#include "Quillop/Shell/UpdateFeed.h"

#include <qcoro/qcorotask.h>

#include <string>

namespace quillop {

// Tells the user what an update check found. Replaceable, so that tests answer for the user. Each call returns
// when the user has dismissed what it showed.
class UpdateAlert {
public:
    virtual ~UpdateAlert() = default;
    // A newer version than `current` (this build's version text): true when the user wants its page.
    virtual QCoro::Task<bool> offerUpdate(UpdateOffer offer, std::string current) = 0;
    // After a check the user asked for: nothing newer than `current`.
    virtual QCoro::Task<> upToDate(std::string current) = 0;
    // After a check the user asked for: why it failed.
    virtual QCoro::Task<> checkFailed(std::string problem) = 0;
};

// The application's dialogs. Where no one can be asked (no screen) each answers at once, and no.
class DialogUpdateAlert final : public UpdateAlert {
public:
    QCoro::Task<bool> offerUpdate(UpdateOffer offer, std::string current) override;
    QCoro::Task<> upToDate(std::string current) override;
    QCoro::Task<> checkFailed(std::string problem) override;

    // The dialogs' words.
    static std::string offerText(const UpdateOffer& offer);
    static std::string offerDetails(const std::string& current);
    static std::string upToDateDetails(const std::string& current);
};

} // namespace quillop
