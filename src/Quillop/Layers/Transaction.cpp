/*
 * Decides when a transaction's completion is due. Open transactions form a stack in the frame
 * clock; commit and release both end in finishIfDone, so whichever comes last hands the completion
 * over.
 */
#include "Quillop/Layers/Transaction.h"

#include "Quillop/Layers/FrameClock.h"
#include "Runtime/Contract.h"

namespace quillop {

Transaction::Transaction() : state_(std::make_shared<TransactionState>()) {
    FrameClock::shared().open_.push_back(state_);
}

Transaction::~Transaction() {
    commit();
}

void Transaction::setCompletion(std::function<void()> completion) {
    state_->completion = std::move(completion);
}

void Transaction::commit() {
    if (state_->committed) return;
    auto& open = FrameClock::shared().open_;
    QUILLOP_REQUIRE(!open.empty() && open.back() == state_, "transactions commit innermost first");
    open.pop_back();
    state_->committed = true;
    state_->finishIfDone();
}

void TransactionState::release() {
    --pending;
    finishIfDone();
}

void TransactionState::finishIfDone() {
    if (!committed || pending > 0 || completed) return;
    // Marked before the hand-over, so a further call cannot queue the completion again.
    completed = true;
    if (completion) FrameClock::shared().complete(std::move(completion));
}

} // namespace quillop
