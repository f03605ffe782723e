#pragma once

#include <functional>
#include <memory>

namespace quillop {

struct TransactionState;

// Groups the animations added while it is open, so that one completion can follow them all. It opens when
// made and commits when destroyed (or at `commit`); transactions nest, and an animation belongs to every
// transaction open when it was added. The completion runs once, when every animation of the transaction
// has ended or been removed (a keyed animation is removed when another takes its key), or at once after the
// commit when it has none; either way it runs at the next tick or the next turn of the event loop, never
// inside the call that made it due. Layer changes need no transaction: layers never animate by themselves.
// Main thread only.
class Transaction {
public:
    Transaction();
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void setCompletion(std::function<void()> completion);
    // Closes the transaction; the innermost open one must be committed first.
    void commit();

private:
    std::shared_ptr<TransactionState> state_;
};

// A transaction's bookkeeping, shared with the animations it waits for.
struct TransactionState {
    int pending = 0;
    bool committed = false;
    bool completed = false;
    std::function<void()> completion;

    // One of its animations ended or was removed.
    void release();
    // Queues the completion once everything is over.
    void finishIfDone();
};

} // namespace quillop
