/*
 * Mirrors the updater's state for observers and passes their requests on to it, with signals sent
 * on changes alone.
 */
#include "Quillop/Shell/Updates.h"

#include "Quillop/Model/AppVersion.h"
#include "Quillop/Shell/Updater.h"

namespace quillop {

Updates::Updates(Clock& clock, AppSettings& settings, std::optional<std::string> version,
                 std::optional<std::string> build, QObject* parent)
    : QObject(parent), version_(versionText(version, build)) {
    // A build without a version is compared as 0, so an offer with any part above 0 counts as
    // newer.
    updater_ = std::make_unique<Updater>(clock, settings, version.value_or("0"), version_);
    checksAutomatically_ = updater_->checksAutomatically();
    connect(updater_.get(), &Updater::canCheckChanged, this, [this] { setCanCheck(updater_->canCheck()); });
    // What the updater says now, as it will say every change from here on.
    setCanCheck(updater_->canCheck());
}

// Defined here, where Updater is a complete type: the header only declares it, and unique_ptr
// needs the whole type to delete it.
Updates::~Updates() = default;

void Updates::setCanCheck(bool can) {
    if (canCheck_ == can) return;
    canCheck_ = can;
    emit canCheckChanged();
}

void Updates::setChecksAutomatically(bool on) {
    const bool changed = checksAutomatically_ != on;
    checksAutomatically_ = on;
    if (changed) emit checksAutomaticallyChanged();
    updater_->setChecksAutomatically(on);
}

void Updates::checkForUpdates() {
    updater_->checkForUpdates();
}

} // namespace quillop
