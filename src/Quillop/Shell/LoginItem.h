#pragma once

#include <QString>

#include <optional>
#include <string>

namespace quillop {

// The application's login item: its entry in the user's autostart folder ($XDG_CONFIG_HOME/autostart, named after
// the application's identifier), which the desktop session starts at login. The entry itself is the state: it is
// read each time, never remembered.
class LoginItem {
public:
    // `program` is what the entry starts.
    explicit LoginItem(QString program) : program_(std::move(program)) {}

    static QString entryPath();
    static QString entryText(const QString& program);

    // The entry is there and not hidden: an entry with Hidden=true counts as removed, which is how a desktop's
    // start-up settings switch one off.
    bool isEnabled() const;
    // Each answers why it failed, for the user; none when done.
    std::optional<std::string> enable();
    std::optional<std::string> disable();
    // The item starts the application, wherever it now runs from: an enabled entry written for another program
    // (the application before it was installed, or moved) is written again for this one. Nothing else changes.
    void followProgram();

private:
    QString program_;
};

} // namespace quillop
