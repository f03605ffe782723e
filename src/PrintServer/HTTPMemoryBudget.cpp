#include "PrintServer/HTTPMemoryBudget.h"

#include <algorithm>
#include <utility>

namespace quillop {

HTTPMemoryBudget::Answer HTTPMemoryBudget::claim(std::uint64_t holder, std::size_t bytes, std::size_t most) {
    if (most > limit_ || bytes > limit_ - shareOf(holder)) return Answer::never;
    const std::uint64_t since = since_.try_emplace(holder, asked_).first->second;
    if (since == asked_) ++asked_;
    const auto later =
        std::find_if(waiting_.begin(), waiting_.end(), [since](const Claim& c) { return c.since > since; });
    waiting_.insert(later, {holder, bytes, since});
    // Given at once when first in line and it fits. The claim may also tip the line into a wait that never ends,
    // and this holder or another be the one to come back; what became of others is told by serve().
    settle();
    auto decided = [&](std::vector<std::uint64_t>& list) {
        const auto found = std::find(list.begin(), list.end(), holder);
        if (found == list.end()) return false;
        list.erase(found);
        return true;
    };
    if (decided(served_.given)) return Answer::given;
    if (decided(served_.toComeBack)) return Answer::comeBack;
    return Answer::later;
}

void HTTPMemoryBudget::take(std::uint64_t holder, std::size_t bytes) {
    held_ += bytes;
    if (bytes > 0) shares_[holder] += bytes;
}

void HTTPMemoryBudget::release(std::uint64_t holder, std::size_t bytes) {
    auto share = shares_.find(holder);
    if (share == shares_.end()) return;
    bytes = std::min(bytes, share->second);
    share->second -= bytes;
    held_ -= bytes;
    if (share->second == 0) shares_.erase(share);
    settle();
}

std::size_t HTTPMemoryBudget::releaseAll(std::uint64_t holder) {
    const std::size_t bytes = shareOf(holder);
    forget(holder);
    settle();
    return bytes;
}

void HTTPMemoryBudget::forget(std::uint64_t holder) {
    std::erase_if(waiting_, [holder](const Claim& claim) { return claim.holder == holder; });
    if (auto share = shares_.find(holder); share != shares_.end()) {
        held_ -= share->second;
        shares_.erase(share);
    }
    since_.erase(holder);
}

void HTTPMemoryBudget::stopWaiting(std::uint64_t holder) {
    std::erase_if(waiting_, [holder](const Claim& claim) { return claim.holder == holder; });
    settle();
}

HTTPMemoryBudget::Served HTTPMemoryBudget::serve() {
    settle();
    return std::exchange(served_, {});
}

std::size_t HTTPMemoryBudget::shareOf(std::uint64_t holder) const {
    const auto share = shares_.find(holder);
    return share == shares_.end() ? 0 : share->second;
}

void HTTPMemoryBudget::settle() {
    while (!waiting_.empty()) {
        const Claim first = waiting_.front();
        if (first.bytes <= limit_ - held_) {
            waiting_.pop_front();
            take(first.holder, first.bytes);
            served_.given.push_back(first.holder);
            continue;
        }
        // The shares of the holders that do not wait come free in time: a body read at its client's pace ends
        // within its share or comes to wait in line itself, and a handler gives its body back when it ends at the
        // latest. The waiting ones' shares come free only when one of them gives up.
        std::size_t waitingHold = 0;
        for (const Claim& claim : waiting_) waitingHold += shareOf(claim.holder);
        if (waitingHold + first.bytes <= limit_) return;
        // The first in line can never fit beside the other waiting shares, so one of them must go (its own share
        // and claim fit the budget, so another waiting holder has a share): the last in line of them.
        const auto last = std::find_if(waiting_.rbegin(), waiting_.rend(),
                                       [this](const Claim& claim) { return shareOf(claim.holder) > 0; });
        if (last == waiting_.rend()) return;
        const std::uint64_t holder = last->holder;
        forget(holder);
        served_.toComeBack.push_back(holder);
    }
}

} // namespace quillop
