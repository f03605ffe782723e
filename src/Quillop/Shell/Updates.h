#pragma once

#include <QObject>

#include <memory>
#include <optional>
#include <string>

namespace quillop {

class AppSettings;
class Clock;
class Updater;

// What the settings page binds to of the software updater: whether it checks every day, whether a check can
// start now, the running version, and the check at once. Made first of all the model's parts, with the updater
// it starts and owns; lives on the main thread.
class Updates final : public QObject {
    Q_OBJECT
public:
    // `version` and `build` make the version shown, "1.4 (27)", with "?" for a part that is missing.
    Updates(Clock& clock, AppSettings& settings, std::optional<std::string> version, std::optional<std::string> build,
            QObject* parent = nullptr);
    ~Updates() override;

    // Follows the updater; false until it first reports.
    bool canCheck() const { return canCheck_; }
    bool checksAutomatically() const { return checksAutomatically_; }
    // Observers hear of a change only; the updater's setting is written every time.
    void setChecksAutomatically(bool on);
    const std::string& version() const { return version_; }

    // "Check Now…": the updater checks at once and shows what it found.
    void checkForUpdates();
    Updater& updater() const { return *updater_; }

signals:
    void canCheckChanged();
    void checksAutomaticallyChanged();

private:
    void setCanCheck(bool can);

    std::unique_ptr<Updater> updater_;
    bool canCheck_ = false;
    bool checksAutomatically_ = false;
    std::string version_;
};

} // namespace quillop
