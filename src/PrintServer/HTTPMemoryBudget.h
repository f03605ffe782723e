#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

namespace quillop {

// The memory that the request bodies of one server hold together, counted by holder (a body, from the time it
// is read until its request has been handled or its handler has given it back). A hard bound: the shares never
// add up to more than the limit.
//
// A body's share grows as it arrives, one claim at a time. Claims are served in the order the bodies first asked:
// a claim that does not fit waits, and so does any later body's, until what is given back makes room; a body's
// next claim keeps its place in that order, so that a large body, which asks again and again, is never passed over
// by smaller ones that came after it. Bodies that each hold part of the memory and each wait for more could wait
// for one another for ever: when the first in line can never fit even once every holder that is not waiting has
// given its share back, the one last in line that holds a share is told to come back (it would have waited
// longest), and its share goes to those before it.
class HTTPMemoryBudget {
public:
    enum class Answer {
        given,
        // The claim waits in line; serve() tells when it has been given, or when its holder is to come back.
        later,
        // The holder is to come back later: its wait could only have ended with another holder's giving up.
        comeBack,
        // More than the whole budget: it can never be given.
        never,
    };

    // What became of claims that waited.
    struct Served {
        std::vector<std::uint64_t> given;
        // Out of line, their shares ended.
        std::vector<std::uint64_t> toComeBack;
    };

    struct Claim {
        std::uint64_t holder;
        std::size_t bytes;
        // When the holder first asked, in the order of all holders.
        std::uint64_t since;
    };

    explicit HTTPMemoryBudget(std::size_t limit) : limit_(limit) {}

    // Asks for `bytes` more for a holder that is not waiting, whose share may come to `most` in all. A claim is
    // given at once only when no body that asked before this one waits.
    Answer claim(std::uint64_t holder, std::size_t bytes, std::size_t most);
    void release(std::uint64_t holder, std::size_t bytes);
    // Ends the holder's share and its wait; answers how large the share was.
    std::size_t releaseAll(std::uint64_t holder);
    // The holder waits no longer (it stopped reading); its share stays.
    void stopWaiting(std::uint64_t holder);
    // What has become of the waiting claims since the last call, as the memory that came free allowed.
    Served serve();

    std::size_t held() const { return held_; }
    std::size_t limit() const { return limit_; }
    std::size_t shareOf(std::uint64_t holder) const;
    // The waiting claims, first in line (of the holder that asked first) first.
    const std::deque<Claim>& waiting() const { return waiting_; }

private:
    // Gives what fits to the first in line, and breaks a wait that could only end with a waiting holder's share.
    void settle();
    void take(std::uint64_t holder, std::size_t bytes);
    // The holder's share and place in line end.
    void forget(std::uint64_t holder);

    std::size_t limit_;
    std::size_t held_ = 0;
    std::map<std::uint64_t, std::size_t> shares_;
    // When each holder first asked, while it holds a share or asks.
    std::map<std::uint64_t, std::uint64_t> since_;
    std::uint64_t asked_ = 0;
    std::deque<Claim> waiting_;
    Served served_;
};

} // namespace quillop
