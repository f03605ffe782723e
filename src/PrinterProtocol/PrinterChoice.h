#pragma once

#include <QUuid>

#include <optional>
#include <set>
#include <vector>

namespace quillop {

// Decides what to do with each advertising printer while scanning: connect to a kept one, ignore a stranger, or,
// while a printer is being added, listen to every printer nearby and then take the one with the strongest
// signal. Holds no timers: whoever owns it runs the listening window.
class PrinterChoice {
public:
    struct Verdict {
        enum class Kind { connect, ignore, startListening, keepListening };

        // A kept printer is advertising.
        static Verdict connect(const QUuid& id) { return {Kind::connect, id}; }
        // Not kept, and no printer is being added.
        static Verdict ignore() { return {Kind::ignore, {}}; }
        // The first printer heard while adding: the listening window starts.
        static Verdict startListening() { return {Kind::startListening, {}}; }
        // Heard while the window already runs.
        static Verdict keepListening() { return {Kind::keepListening, {}}; }

        Kind kind;
        // The printer to connect, for connect.
        QUuid id;

        bool operator==(const Verdict&) const = default;
    };

    struct Heard {
        QUuid id;
        // The best reading so far.
        int strength;

        bool operator==(const Heard&) const = default;
    };

    // The platform's signal strength when it has no reading.
    static constexpr int missingReading = 127;
    // Anyone can advertise under a printer's name: the printers beyond this many, heard within one window, are
    // not recorded.
    static constexpr std::size_t maxHeard = 256;

    // From the kept Bluetooth printers; with none kept, a printer is being added from the start.
    explicit PrinterChoice(std::set<QUuid> kept = {});

    const std::set<QUuid>& kept() const { return kept_; }
    bool isAdding() const { return isAdding_; }
    // Printers heard while adding, in the order first heard, each once.
    const std::vector<Heard>& heard() const { return heard_; }

    Verdict hear(const QUuid& id, int strength);
    // The strongest printer heard while adding (the first heard among equals), or none; forgets what was heard.
    std::optional<QUuid> strongest();

    void keep(const QUuid& id);
    void startAdding();
    // Adding goes on while no printer is kept.
    void stopAdding();
    void forget(const QUuid& id);
    void clearHeard() { heard_.clear(); }

private:
    std::set<QUuid> kept_;
    bool isAdding_;
    std::vector<Heard> heard_;
};

} // namespace quillop
