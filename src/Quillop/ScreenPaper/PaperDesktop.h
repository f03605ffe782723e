#pragma once

#include <QDBusConnection>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <string>

namespace quillop {

// What saving a print's picture reaches of the desktop: the file manager that shows the saved file, and the
// alert that tells of a failure. One for the process, replaceable, so that tests open no file manager and wait
// on no dialog. Main thread only.
class PaperDesktop {
public:
    virtual ~PaperDesktop() = default;
    // Shows a saved file in the file manager.
    virtual void reveal(const QString& file) = 0;
    // Tells the user that the picture of the print with this title could not be saved, and why.
    virtual void couldNotSave(const std::string& title, const std::string& reason) = 0;

    // The one in use: the application's own until another is set.
    static PaperDesktop& current();
    static void setCurrent(std::shared_ptr<PaperDesktop> desktop);

    // The alert's message for a print's title.
    static std::string couldNotSaveMessage(const std::string& title);
};

// The application's: the file manager selects the file through org.freedesktop.FileManager1 on the session
// bus, and where no file manager answers, the file's folder is opened; a failure shows a message box where
// anyone can see it.
class SystemPaperDesktop final : public PaperDesktop {
public:
    explicit SystemPaperDesktop(QDBusConnection bus = QDBusConnection::sessionBus(),
                                std::function<void(const QUrl&)> openFolder = {});

    void reveal(const QString& file) override;
    void couldNotSave(const std::string& title, const std::string& reason) override;

private:
    QDBusConnection bus_;
    std::function<void(const QUrl&)> openFolder_;
};

} // namespace quillop
