// Undo chains and the undo stack on their own: linking, walking and cutting chains, chains long
// enough that a recursive delete would overflow a small stack, and the stack's bookkeeping of
// top, level and the chain undone last.

#include "seqcore/CMusicBackupData.h"
#include "seqcore/CUndoStack.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The caller owns the record until a chain or a stack accepts it.
CMusicBackupData* Record(DWORD label) {
    return new CMusicBackupData(nullptr, label);
}

// A chain of records labelled first, first + 1, ... linked head first.
CMusicBackupData* Chain(DWORD first, int length) {
    // Linking at the tail means no record already has a follower, so an unforced Link succeeds and
    // building stays linear. Chain(10, 3) gives 10, 11, 12; a length below 1 still gives the head.
    CMusicBackupData* head = Record(first);
    CBackupData* tail = head;
    for (int i = 1; i < length; ++i) {
        CBackupData* next = Record(first + DWORD(i));
        EXPECT_TRUE(tail->Link(next, 0));
        tail = next;
    }
    return head;
}

std::vector<DWORD> Labels(CBackupData* head) {
    std::vector<DWORD> labels;
    // GetNext(0) is the direct follower, so this ends at the null after the last record.
    for (CBackupData* at = head; at != nullptr; at = at->GetNext(0))
        labels.push_back(at->GetNumber());
    return labels;
}

// Runs `work` on a thread with a small stack, so that deep recursion crashes the test.
void OnSmallStack(const std::function<void()>& work) {
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    // With 256 KiB, a recursion 100,000 records deep would have under 3 bytes for each call, so it
    // can't pass by luck.
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, 256 * 1024), 0);
    pthread_t thread;
    // A lambda without captures converts to the function pointer that pthread_create takes, so the
    // work travels through the void pointer instead.
    auto run = [](void* argument) -> void* {
        (*static_cast<const std::function<void()>*>(argument))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&work)),
              0);
    // The thread uses the caller's function object through a pointer, so it must finish before
    // this function returns.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

} // namespace

TEST(UndoChain, LabelsByNumberOrByTextCutTo255) {
    CMusicBackupData numbered(nullptr, DWORD(42));
    EXPECT_EQ(numbered.GetNumber(), 42u);
    EXPECT_STREQ(numbered.GetText(), "");
    const std::string longText(300, 'x');
    CMusicBackupData named(nullptr, longText.c_str());
    // A text label leaves the number at 0, just as a number label leaves the text empty.
    EXPECT_EQ(named.GetNumber(), 0u);
    EXPECT_EQ(std::string(named.GetText()), std::string(255, 'x'));
    // A null text is accepted and reads back as an empty string.
    CMusicBackupData none(nullptr, static_cast<const char*>(nullptr));
    EXPECT_STREQ(none.GetText(), "");
}

TEST(UndoChain, LinkRefusesAFollowerUnlessReplacing) {
    CMusicBackupData* head = Chain(1, 3);
    CMusicBackupData* other = Record(9);
    // A refused link changes nothing and leaves the record with the caller, which is why `other`
    // can be used again below.
    EXPECT_FALSE(head->Link(other, 0));
    EXPECT_EQ(Labels(head), (std::vector<DWORD>{1, 2, 3}));
    EXPECT_TRUE(head->SetNext(other, 1)); // 2 and 3 go
    EXPECT_EQ(Labels(head), (std::vector<DWORD>{1, 9}));
    // Even with replacing allowed, a record can't follow itself; that would form a loop which a
    // walk such as Labels never leaves.
    EXPECT_FALSE(head->Link(head, 1));
    delete head;
}

TEST(UndoChain, GetNextWalksAndEndsInNull) {
    CMusicBackupData* head = Chain(1, 4);
    // The argument is the number of followers to skip: from 1, GetNext(2) passes 2 and 3 and
    // returns 4. Negative counts and counts beyond the end give null.
    EXPECT_EQ(head->GetNext(0)->GetNumber(), 2u);
    EXPECT_EQ(head->GetNext(2)->GetNumber(), 4u);
    EXPECT_EQ(head->GetNext(3), nullptr);
    EXPECT_EQ(head->GetNext(100), nullptr);
    EXPECT_EQ(head->GetNext(-1), nullptr);
    delete head;
}

TEST(UndoChain, DeleteFromKeepsTheFirstFollowers) {
    struct Case {
        int keep;
        std::vector<DWORD> left;
    };
    // The count excludes the head, so keeping 3 leaves four records. With four followers, 4 and 10
    // cut nothing and still report success.
    const Case cases[] = {
        {0, {1}}, {1, {1, 2}}, {3, {1, 2, 3, 4}}, {4, {1, 2, 3, 4, 5}}, {10, {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        CMusicBackupData* head = Chain(1, 5);
        EXPECT_TRUE(head->DeleteFrom(c.keep));
        EXPECT_EQ(Labels(head), c.left) << "keep " << c.keep;
        delete head;
    }
}

TEST(UndoChain, DeleteNextNeedsForceWithAFollower) {
    CMusicBackupData* head = Chain(1, 3);
    EXPECT_FALSE(head->DeleteNext(0));
    EXPECT_EQ(Labels(head).size(), 3u);
    // Force removes all the followers, 3 as well as 2, not just the next record.
    EXPECT_TRUE(head->DeleteNext(1));
    EXPECT_EQ(Labels(head), (std::vector<DWORD>{1}));
    EXPECT_TRUE(head->DeleteNext(0)); // nothing left to refuse for
    // DeleteChain succeeds on a lone record and doesn't free the record it is called on, so the
    // delete below is still needed.
    EXPECT_TRUE(head->DeleteChain());
    delete head;
}

TEST(UndoChain, LongChainsGoWithoutDeepRecursion) {
    OnSmallStack([] {
        CMusicBackupData* head = Chain(0, 100000);
        delete head;
        CMusicBackupData* kept = Chain(0, 100000);
        kept->DeleteFrom(5);
        kept->DeleteChain();
        delete kept;
        CUndoStack stack;
        // The level has to be set before the first push, because a stack with level 0 refuses
        // chains. With room for one, the second push must free a full-length chain.
        stack.SetLevel(1);
        stack.Push(Chain(0, 100000));
        stack.Push(Chain(0, 100000)); // drops the first
    });
}

TEST(UndoStack, PushPopAndStepForwardKeepTopAndTheUndoneChain) {
    CUndoStack stack;
    ASSERT_TRUE(stack.SetLevel(3));
    EXPECT_EQ(stack.GetTopData(), nullptr);
    EXPECT_EQ(stack.Pop(), nullptr);
    CMusicBackupData* a = Record(1);
    CMusicBackupData* b = Record(2);
    // Push returns the new top, which is one more than the index where the chain now stands.
    EXPECT_EQ(stack.Push(a), 1);
    EXPECT_EQ(stack.Push(b), 2);
    EXPECT_EQ(stack.GetTopData(), b);
    // Pop lowers top and returns the chain but leaves it in its entry, so the stack still owns it
    // and the test must not delete it.
    EXPECT_EQ(stack.Pop(), b);
    EXPECT_EQ(stack.GetTop(), 1u);
    EXPECT_EQ(stack.GetAt(1), b); // kept for a redo
    EXPECT_EQ(stack.GetTopData(), a);
    EXPECT_TRUE(stack.StepForward());
    EXPECT_EQ(stack.GetTopData(), b);
    // No chain was ever pushed into the third entry, yet the step succeeds: the limit is the
    // level, not what the entries hold.
    EXPECT_TRUE(stack.StepForward());
    EXPECT_FALSE(stack.StepForward()); // at the level
    EXPECT_EQ(stack.GetTop(), 3u);
    // A push at top replaces the chain that stood there.
    stack.Pop();
    CMusicBackupData* c = Record(3);
    EXPECT_EQ(stack.Push(c), 3);
    EXPECT_EQ(stack.GetAt(2), c);
}

TEST(UndoStack, AFullStackDropsItsOldestChain) {
    CUndoStack stack;
    ASSERT_TRUE(stack.SetLevel(5));
    // The heads are 10, 20 up to 70. From the sixth push on the result stays 5: that push drops
    // 10, the seventh drops 20, and the rest move down so that index 0 is the oldest.
    for (DWORD i = 1; i <= 7; ++i)
        EXPECT_EQ(stack.Push(Chain(i * 10, 3)), int(std::min<DWORD>(i, 5)));
    EXPECT_EQ(stack.GetTop(), 5u);
    std::vector<DWORD> heads;
    for (DWORD i = 0; i < 5; ++i)
        heads.push_back(stack.GetAt(i)->GetNumber());
    EXPECT_EQ(heads, (std::vector<DWORD>{30, 40, 50, 60, 70}));
}

TEST(UndoStack, RemoveAtMovesDownOnlyAtOrBelowTop) {
    struct Case {
        DWORD at;
        int result;
        DWORD top;
        std::vector<DWORD> left; // labels of entries 0..3, 0 for an empty entry
    };
    // Four chains pushed, one undone: top 3, entry 3 the chain undone last.
    const Case cases[] = {
        {0, 1, 2, {2, 3, 4, 0}},
        {2, 1, 2, {1, 2, 4, 0}},
        {3, 1, 3, {1, 2, 3, 0}}, // the undone chain goes; the undoable ones stay
        {4, 0, 3, {1, 2, 3, 4}},
    };
    // Top parts the undoable chains from the undone one. Removing entry 0 of 1, 2, 3, 4 moves the
    // rest down and top from 3 to 2, so 4 is still the chain just above it. Index 4 lies outside
    // the level and is refused.
    for (const Case& c : cases) {
        CUndoStack stack;
        ASSERT_TRUE(stack.SetLevel(4));
        for (DWORD i = 1; i <= 4; ++i)
            stack.Push(Record(i));
        stack.Pop();
        EXPECT_EQ(stack.RemoveAt(c.at), c.result) << "at " << c.at;
        EXPECT_EQ(stack.GetTop(), c.top) << "at " << c.at;
        std::vector<DWORD> left;
        for (DWORD i = 0; i < 4; ++i)
            left.push_back(stack.GetAt(i) ? stack.GetAt(i)->GetNumber() : 0);
        EXPECT_EQ(left, c.left) << "at " << c.at;
    }
}

TEST(UndoStack, ClearKeepsTheLevelAndDeleteAllDropsIt) {
    CUndoStack stack;
    ASSERT_TRUE(stack.SetLevel(2));
    stack.Push(Chain(1, 2));
    stack.Push(Chain(3, 2));
    stack.Pop();
    // Clear also drops the undone chain above top, as the null at entry 1 shows, and the next push
    // works without setting the level again.
    EXPECT_TRUE(stack.Clear());
    EXPECT_EQ(stack.GetTop(), 0u);
    EXPECT_EQ(stack.GetLevel(), 2u);
    EXPECT_EQ(stack.GetAt(1), nullptr);
    EXPECT_EQ(stack.Push(Record(5)), 1);
    EXPECT_TRUE(stack.SetLevel(0));
    EXPECT_EQ(stack.GetLevel(), 0u);
    CMusicBackupData* refused = Record(6);
    EXPECT_EQ(stack.Push(refused), -1) << "nothing to push into";
    // The stack didn't take the refused record, so the test has to free it.
    delete refused;
    stack.SetLevel(2);
    stack.Push(Record(7));
    // Unlike Clear, this also resets the level to 0, so SetLevel is needed before another push.
    EXPECT_TRUE(stack.DeleteAll());
    EXPECT_EQ(stack.GetLevel(), 0u);
    EXPECT_EQ(stack.GetTop(), 0u);
}
