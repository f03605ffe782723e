/*
 * Checks when a transaction's completion runs and how display links tick, on a clock that the
 * tests move by hand. Animations added while a Transaction is in scope count towards it, and its
 * completion waits until they have ended, been replaced or removed, or lost their layer.
 * Completions made by note() append a name to `done`, whose contents then show both whether they
 * ran and in what order. So a test lets the transaction's scope close, moves time with advance()
 * or nextTurn(), and only then reads `done`.
 */
#include "LayerTesting.h"
#include "Quillop/Layers/DisplayLink.h"
#include "Quillop/Layers/Layer.h"
#include "Quillop/Layers/Transaction.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace quillop;

namespace {

class TransactionTest : public test::LayerTest {
protected:
    BasicAnimation feed(double seconds) {
        BasicAnimation a("position.y", 100.0, 0.0);
        a.duration = seconds;
        return a;
    }
    std::vector<std::string> done;
    // Takes the name by value, as the completion runs long after the call, but reaches `done`
    // through the fixture, which must still be there.
    std::function<void()> note(std::string name) {
        return [this, name] { done.push_back(name); };
    }
};

TEST_F(TransactionTest, CompletesWhenItsAnimationsHaveEnded) {
    const auto layer = Layer::make();
    {
        Transaction transaction;
        transaction.setCompletion(note("both"));
        layer->addAnimation(feed(0.5), "short");
        layer->addAnimation(feed(1.0), "long");
    }
    // At 0.6 s the short animation (0.5 s) is over and the long one (1 s) is not; at 1.1 s both
    // are.
    advance(0.6);
    EXPECT_TRUE(done.empty());
    advance(0.5);
    EXPECT_EQ(done, std::vector<std::string>{"both"});
    // The frame clock stops once nothing moves.
    EXPECT_EQ(clock.pendingCount(), 0u);
}

TEST_F(TransactionTest, AnEmptyTransactionCompletesOnceAtTheNextTurn) {
    {
        Transaction transaction;
        transaction.setCompletion(note("empty"));
        // The destructor still follows this explicit commit, and the two together must complete
        // only once.
        transaction.commit();
        EXPECT_TRUE(done.empty()); // never inside the commit
    }
    nextTurn();
    EXPECT_EQ(done, std::vector<std::string>{"empty"});
    advance(1);
    EXPECT_EQ(done.size(), 1u);
}

// A second print feeding under the same key ends the first one's wait when it starts, and its own when
// it ends.
TEST_F(TransactionTest, AReplacedKeyedAnimationCompletesItsTransaction) {
    const auto layer = Layer::make();
    {
        Transaction first;
        first.setCompletion(note("first"));
        layer->addAnimation(feed(2), "feed");
    }
    advance(0.5);
    {
        Transaction second;
        second.setCompletion(note("second"));
        // Takes the key over 0.5 s into a 2 s animation, so "first" is due 1.5 s before its own
        // end.
        layer->addAnimation(feed(1), "feed");
        EXPECT_TRUE(done.empty()); // not inside the call that removed it
    }
    nextTurn();
    EXPECT_EQ(done, std::vector<std::string>{"first"});
    EXPECT_EQ(layer->animationKeys(), std::vector<std::string>{"feed"});
    advance(0.99);
    EXPECT_EQ(done.size(), 1u);
    // 0.99 + 0.03 passes the 1 s end by 0.02 s, longer than a frame of 1/60 s, so a frame falls in
    // between.
    advance(0.03); // the first frame at or after the end
    EXPECT_EQ(done, (std::vector<std::string>{"first", "second"}));
}

TEST_F(TransactionTest, RemovalsAndGoneLayersCountAsEnded) {
    auto layer = Layer::make();
    const auto other = Layer::make();
    {
        Transaction transaction;
        transaction.setCompletion(note("removed"));
        layer->addAnimation(feed(5), "a");
        other->addAnimation(feed(5), "b");
    }
    // Ends "a" only: "b" on the other layer still holds the completion back.
    layer.reset();
    nextTurn();
    EXPECT_TRUE(done.empty());
    other->removeAllAnimations();
    nextTurn();
    EXPECT_EQ(done, std::vector<std::string>{"removed"});
}

TEST_F(TransactionTest, OuterTransactionsWaitForInnerOnesAnimations) {
    const auto layer = Layer::make();
    {
        Transaction outer;
        outer.setCompletion(note("outer"));
        layer->addAnimation(feed(0.2));
        {
            Transaction inner;
            inner.setCompletion(note("inner"));
            layer->addAnimation(feed(0.6));
        }
    }
    // The outer transaction's own animation ended at 0.2 s, but the inner one's runs to 0.6 s and
    // holds both.
    advance(0.3);
    EXPECT_TRUE(done.empty());
    advance(0.4);
    EXPECT_EQ(done, (std::vector<std::string>{"inner", "outer"}));
}

TEST_F(TransactionTest, FilledAnimationsCompleteAtTheirEndAndStay) {
    const auto layer = Layer::make();
    {
        Transaction transaction;
        transaction.setCompletion(note("held"));
        BasicAnimation hold = feed(0.5);
        hold.fillsForwards = true;
        hold.removedOnCompletion = false;
        layer->addAnimation(hold, "hold");
    }
    advance(0.6);
    EXPECT_EQ(done, std::vector<std::string>{"held"});
    EXPECT_TRUE(layer->hasAnimation("hold"));
    EXPECT_DOUBLE_EQ(layer->presentation().position.y, 0);
    // Removing an animation that has already completed its transaction must not complete it again.
    layer->removeAnimation("hold");
    nextTurn();
    EXPECT_EQ(done.size(), 1u);
}

TEST_F(TransactionTest, DisplayLinksTickEachFrameUntilInvalidated) {
    std::vector<DisplayLink::Frame> frames;
    std::unique_ptr<DisplayLink> link;
    link = std::make_unique<DisplayLink>([&](const DisplayLink::Frame& frame) {
        frames.push_back(frame);
        // Invalidated from inside its third tick, the link gets no fourth, though a second has
        // room for about sixty.
        if (frames.size() == 3) link->invalidate();
    });
    advance(1);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_FALSE(link->isValid());
    const double interval = toSeconds(seconds(1.0 / 60));
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_DOUBLE_EQ(frames[i].targetTimestamp, frames[i].timestamp + interval);
        if (i > 0) {
            EXPECT_NEAR(frames[i].timestamp - frames[i - 1].timestamp, interval, 1e-9);
        }
    }
    EXPECT_GT(frames[0].timestamp, toSeconds(clock.now().time_since_epoch()) - 1.0);
    EXPECT_EQ(link->timestamp(), frames.back().timestamp);
    advance(1);
    EXPECT_EQ(frames.size(), 3u);
    EXPECT_EQ(clock.pendingCount(), 0u);
}

// A driver ends by dropping its link and itself from inside the link's own callback.
TEST_F(TransactionTest, ALinkMayBeDestroyedFromItsOwnCallback) {
    struct Driver {
        std::unique_ptr<DisplayLink> link;
        int ticks = 0;
    };
    auto driver = std::make_unique<Driver>();
    int total = 0;
    driver->link = std::make_unique<DisplayLink>([&, d = driver.get()](const DisplayLink::Frame&) {
        ++total;
        // Destroys the link and this very callback while it runs, so it has to be the last
        // statement: nothing captured, `d` included, may be touched after it.
        if (++d->ticks == 2) driver.reset();
    });
    DisplayLink other([&](const DisplayLink::Frame&) { ++total; });
    // Three frames of 1/60 s fit in 0.05 s: the driver's link ticks twice before it goes, the
    // other one three times.
    advance(0.05);
    EXPECT_EQ(driver, nullptr);
    EXPECT_EQ(total, 2 + 3);
}

} // namespace
