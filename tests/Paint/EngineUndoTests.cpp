/*
 * Checks the undo and redo stacks: what makes a step, which steps are dropped, and what a restore
 * does to the rest of the engine. Most tests drive the history through the probe, calling record
 * or checkpoint first and changing the state afterwards, because a step is a snapshot of the state
 * before the change. Two limits are tested, a number of steps and a number of bytes, where a
 * buffer shared by several snapshots counts once. The remaining tests cover pending states, the
 * end of redo, and the tool, box and scroll after a restore.
 */
#include "Paint/EngineProbe.h"
#include "Paint/PaintEngine.h"
#include "Paint/UndoBudget.h"

#include <gtest/gtest.h>

using namespace quillop;

namespace {

TextBlock box(std::int64_t id, std::string line) {
    TextBlock t;
    t.id = id;
    t.words.lines = {std::move(line)};
    return t;
}

// Typing one letter as the text box does: a "type" step, then the letter.
void type(PaintEngineProbe& p, char letter) {
    // The order matters: recorded after the letter, the snapshot would already hold it and undo
    // would take nothing back.
    p.record("type");
    p.text()->words.lines[0] += letter;
}

} // namespace

TEST(PaintEngineUndo, KeepsAtMostItsStepCount) {
    PaintEngine e;
    PaintEngineProbe p{e};
    e.setTool(Tool::text);
    p.text() = box(0, "x");
    // The 51 snapshots hold the boxes 0 to 50. The limit of fifty drops box 0, so undoing
    // everything ends at box 1.
    for (std::int64_t i = 0; i < 51; ++i) {
        p.record(std::nullopt);
        p.text() = box(i + 1, "x");
    }
    EXPECT_EQ(p.past().size(), 50u);
    // This count goes on rising when old steps are dropped, unlike the size of the stack.
    EXPECT_EQ(e.recordedSteps(), 51);
    while (e.canUndo()) e.undo();
    EXPECT_EQ(p.text()->id, 1); // the state before the first step is gone
    EXPECT_EQ(p.future().size(), 50u);
}

TEST(PaintEngineUndo, TypingMergesIntoOneStepUntilAnotherStep) {
    PaintEngine e;
    PaintEngineProbe p{e};
    e.setTool(Tool::text);
    p.text() = box(1, "");
    type(p, 'a');
    type(p, 'b');
    type(p, 'c');
    EXPECT_EQ(p.past().size(), 1u);
    // A merged keystroke doesn't count as a recorded step either.
    EXPECT_EQ(e.recordedSteps(), 1);
    e.undo();
    EXPECT_EQ(p.text()->words.lines[0], "");

    PaintEngine f;
    PaintEngineProbe q{f};
    f.setTool(Tool::text);
    q.text() = box(1, "");
    type(q, 'a');
    type(q, 'b');
    // A step of another name ends the run, so the c after it opens a second typing step.
    q.record("nudge");
    q.text()->at.x += 1;
    type(q, 'c');
    EXPECT_EQ(q.past().size(), 3u);
    f.undo();
    EXPECT_EQ(q.text()->words.lines[0], "ab");
    f.undo();
    EXPECT_EQ(q.text()->at.x, 0);
    f.undo();
    EXPECT_EQ(q.text()->words.lines[0], "");
}

TEST(PaintEngineUndo, TallDocumentStaysInsideTheMemoryBudget) {
    PaintEngine e;
    PaintEngineProbe p{e};
    p.setDoc(Bitmap(384, 8000));
    const std::int64_t version = 384 * 8000; // bytes of one document version
    for (std::int64_t i = 0; i < 40; ++i) {
        p.checkpoint();
        // The snapshot shares its buffer with the live document until this write, which makes the
        // two differ. Without it all steps would share one buffer and the budget would never fill.
        p.doc().setDot(i, i, 1);
        ASSERT_LE(p.past().size(), 16u);
        ASSERT_LE(p.heldBytes(), undoByteBudget);
    }
    // At 3,072,000 bytes each, sixteen versions take 49,152,000. The fifty-step limit is far off,
    // so it is the bytes that stop the stack here.
    EXPECT_EQ(p.past().size(), 16u);
    EXPECT_EQ(p.heldBytes(), 16 * version); // sixteen distinct buffers, none copied twice
    // Steps that keep the document (typing into a text box) add no bytes after the first.
    p.text() = box(1, "a");
    p.record(std::nullopt);
    // Taken after the first record, which brought the live document into the stack; the twenty
    // steps below share that buffer.
    const std::int64_t held = p.heldBytes();
    const std::size_t steps = p.past().size();
    for (std::int64_t i = 0; i < 20; ++i) {
        p.text()->words.lines[0] += 'a';
        p.record(std::nullopt);
    }
    EXPECT_EQ(p.heldBytes(), held);
    EXPECT_EQ(p.past().size(), steps + 20);
    e.undo();
    EXPECT_EQ(p.heldBytes(), held); // the live document joins the redo stack, still shared
}

TEST(PaintEngineUndo, FloatingSelectionImagesCountInTheBudget) {
    PaintEngine e;
    PaintEngineProbe p{e};
    p.setDoc(Bitmap(384, 8000));
    // A paste has no size limit: a picture far wider than the document floats over it.
    Bitmap wide(2000, 8000);
    wide.setDot(5, 5, 1);
    e.paste(wide);
    // One image is 16,000,000 dots, over five times the document, so counting documents alone
    // would let the history outgrow the budget. Filling and inverting by turns gives each step a
    // changed image.
    for (std::int64_t i = 0; i < 30; ++i) {
        if (i % 2 != 0)
            e.invertSelection();
        else
            e.fillSelection();
        ASSERT_LE(p.heldBytes(), undoByteBudget) << "step " << i;
        ASSERT_LE(undoBytes(p.past(), p.future()), undoByteBudget);
    }
    EXPECT_GE(p.past().size(), 2u);
    // Undo still walks back through what was kept.
    const Bitmap latest = *p.selection()->image;
    e.undo();
    EXPECT_NE(*p.selection()->image, latest);
}

TEST(PaintEngineUndo, TheLastSnapshotStaysWhateverItsSize) {
    PaintEngine e;
    PaintEngineProbe p{e};
    e.paste(Bitmap(4096, 12400)); // 50.8 MB, above the budget alone
    e.invertSelection();
    // Trimming stops at one step, even when that step is over the budget, so the latest action can
    // still be undone.
    ASSERT_EQ(p.past().size(), 1u);
    EXPECT_GT(undoBytes(p.past(), p.future()), undoByteBudget);
    e.undo();
    // The pasted picture was blank, so empty ink bounds show that the inversion was taken back.
    EXPECT_EQ(p.selection()->image->inkBounds(), (Rect{}));
}

TEST(PaintEngineUndo, PendingStateBecomesAStepAtUndo) {
    PaintEngine e;
    PaintEngineProbe p{e};
    // A pending state is the state before a change that has no step yet. It is taken here, before
    // the dot is set.
    p.pending() = p.current();
    p.doc().setDot(3, 3, 1);
    p.checkpoint(); // a pending state is recorded by the next step
    EXPECT_FALSE(p.pending());
    EXPECT_EQ(p.past().back().doc.dot(3, 3), 0);

    PaintEngine f;
    PaintEngineProbe q{f};
    q.pending() = q.current();
    q.doc().setDot(3, 3, 1);
    // A pending state alone is enough for undo to be on offer, with nothing on the stack yet.
    EXPECT_TRUE(f.canUndo());
    f.undo();
    EXPECT_EQ(f.doc().dot(3, 3), 0);
    EXPECT_FALSE(f.canUndo());
    f.redo();
    EXPECT_EQ(f.doc().dot(3, 3), 1);
}

TEST(PaintEngineUndo, NewStepEndsRedoAndEmptyStacksAreQuiet) {
    PaintEngine e;
    PaintEngineProbe p{e};
    e.undo();
    EXPECT_EQ(e.version(), 1); // undo with nothing to undo only notifies
    e.redo();
    EXPECT_EQ(e.version(), 1);
    p.checkpoint();
    p.doc().setDot(1, 1, 1);
    e.undo();
    EXPECT_TRUE(e.canRedo());
    // A new step after an undo drops the undone states, which no longer follow from the document.
    p.checkpoint();
    EXPECT_FALSE(e.canRedo());
    const std::int64_t version = e.version();
    e.redo();
    EXPECT_EQ(e.version(), version);
}

TEST(PaintEngineUndo, RestoreKeepsAnEditedBoxOnlyForTheTextTool) {
    for (const Tool tool : {Tool::text, Tool::brush}) {
        SCOPED_TRACE(int(tool));
        PaintEngine e;
        PaintEngineProbe p{e};
        e.setTool(tool);
        p.text() = box(1, "hello");
        p.text()->words.style.size = 36;
        p.record(std::nullopt);
        p.text().reset();
        // Recording a step and clearing the box by hand leave the document unchanged; the undo
        // below is what makes it dirty.
        EXPECT_FALSE(e.dirty());
        e.undo();
        EXPECT_TRUE(e.dirty());
        // The current style follows the restored box, whichever tool is set.
        EXPECT_EQ(e.textStyle().size, 36);
        if (tool == Tool::text) {
            EXPECT_TRUE(e.isEditingText());
            EXPECT_TRUE(p.texts().empty());
        } else {
            EXPECT_FALSE(e.isEditingText());
            // Without the text tool the box can't stay open, so the restore commits it to the
            // placed texts.
            ASSERT_EQ(p.texts().size(), 1u);
            EXPECT_EQ(p.texts()[0].words.lines[0], "hello");
        }
    }
    // An empty box is dropped when committed.
    PaintEngine e;
    PaintEngineProbe p{e};
    p.text() = box(1, "");
    p.record(std::nullopt);
    e.undo();
    EXPECT_FALSE(e.isEditingText());
    EXPECT_TRUE(p.texts().empty());
}

TEST(PaintEngineUndo, RestoreClampsTheScrollToTheRestoredDocument) {
    PaintEngine e;
    PaintEngineProbe p{e};
    p.checkpoint();
    p.setDoc(Bitmap(384, 2000));
    e.scrollTo(std::nullopt, 1500);
    e.undo();
    EXPECT_EQ(e.doc().height(), 280);
    // Row 1500 was within the 2000-row document. The restored one has 280 rows, and with 32 of
    // overscroll and 240 shown the limit is 280 + 32 - 240 = 72.
    EXPECT_EQ(e.scrollY(), 72);
    e.redo();
    EXPECT_EQ(e.doc().height(), 2000);
}
