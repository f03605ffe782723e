#pragma once

// Another program holding the clipboard (or the primary selection): xclip, offering a file's bytes as one type from
// the moment it is made until it goes. Stopped, it keeps the selection and answers nothing, as a hung program does;
// resumed, it answers what it was asked meanwhile.

#include "support/Waiting.h"
#include "support/XServer.h"

#include <QProcess>

#include <signal.h>

namespace quillop::test {

class ClipboardOwner {
public:
    // `selection` as xclip names it: "clipboard", or "primary".
    ClipboardOwner(const XServer& x, const QString& path, const QByteArray& type = "image/png",
                   const QString& selection = "clipboard") {
        owner_.setProcessEnvironment(x.environment());
        owner_.start("xclip", {"-quiet", "-selection", selection, "-target", QString::fromLatin1(type), "-in", path});
        // Held once another xclip, asking for the selection's types, hears this one's.
        const auto held = [&] {
            const ToolResult types = x.run("xclip", {"-o", "-selection", selection, "-target", "TARGETS"});
            return types.ok() && types.output.split('\n').contains(type);
        };
        started_ = owner_.waitForStarted() && waitUntil(held);
    }
    ~ClipboardOwner() {
        owner_.kill();
        owner_.waitForFinished();
    }
    ClipboardOwner(const ClipboardOwner&) = delete;
    ClipboardOwner& operator=(const ClipboardOwner&) = delete;

    // Started, and holding the selection.
    bool holds() const { return started_; }
    // Stops the program (SIGSTOP): it holds the selection on, and answers no question.
    bool stop() { return ::kill(pid_t(owner_.processId()), SIGSTOP) == 0; }
    // Lets it go on (SIGCONT), answering the questions that came while it was stopped.
    bool resume() { return ::kill(pid_t(owner_.processId()), SIGCONT) == 0; }

private:
    QProcess owner_;
    bool started_ = false;
};

} // namespace quillop::test
