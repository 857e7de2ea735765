/*
 * Checks how a finishing operation treats its completion callbacks: those added earlier wait and
 * run in order, and one added after the end runs inside onCompleted itself.
 */
#include "platform/engine/AsyncOperation.h"

#include <gtest/gtest.h>

namespace {

// The using-declarations make the finishing calls public, so the test decides when the operation
// ends.
class ManualOperation : public engine::AsyncOperation {
public:
    using AsyncOperation::fail;
    using AsyncOperation::succeed;
};

TEST(AsyncOperation, CompletionCallbacksRunOnceInOrderAndAtOnceWhenDone) {
    auto op = std::make_shared<ManualOperation>();
    std::vector<int> calls;
    op->onCompleted([&] { calls.push_back(1); });
    op->onCompleted([&] { calls.push_back(2); });
    EXPECT_TRUE(calls.empty());
    op->fail("boom");
    op->succeed(); // a finished operation stays as it finished
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_EQ(op->status(), engine::OperationStatus::Failed);
    EXPECT_EQ(op->error(), "boom");
    op->onCompleted([&] { calls.push_back(3); });
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
}

} // namespace
