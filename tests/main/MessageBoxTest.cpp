#include <gtest/gtest.h>

#include "Main/Support/MessageBox.h"
#include "Main/Support/TemplatePaths.h"
#include "platform/engine/Button.h"
#include "platform/engine/Scenes.h"
#include "tests/engine/EngineFixture.h"

// Reaches the dialog's private answer path, to give it an id outside EventId.
struct MessageBoxProbe {
    static void answer(MessageBox& box, int id) { box.HandleEvent(static_cast<MessageBox::EventId>(id)); }
    static std::size_t showed() { return MessageBox::_shared ? MessageBox::_shared->_showed.size() : 0; }
    static std::vector<MessageBox*> hidden() {
        std::vector<MessageBox*> out;
        if (MessageBox::_shared)
            for (auto& b : MessageBox::_shared->_hidden)
                out.push_back(b.get());
        return out;
    }
    static bool disposed() { return !MessageBox::_shared; }
    // Forgets the process-wide pool so that each test starts as a fresh process would.
    static void reset() {
        MessageBox::_shared.reset();
        MessageBox::_disposed = false;
    }
};

namespace {

using engine::Button;
using engine::RichTextLabel;
using engine::TextLabel;

// The dialog pool is process-wide: every test starts from a forgotten pool.
class MessageBoxTest : public enginetest::EngineFixture {
protected:
    MessageBoxTest() : EngineFixture(QH_BUILTIN_DIR) { MessageBoxProbe::reset(); }

    static void press(const MessageBox& box, std::string_view button) {
        ASSERT_TRUE(box.dialogObject->getComponentInChild<Button>(button)->press());
    }
    static std::string text(const MessageBox& box, std::string_view path) {
        if (auto* label = box.dialogObject->getComponentInChild<TextLabel>(path)) return label->text;
        return box.dialogObject->getComponentInChild<RichTextLabel>(path)->text;
    }
    std::size_t dialogObjects() {
        std::size_t n = 0;
        for (auto* scene : engine.scenes().loaded())
            for (auto& root : scene->roots())
                if (root->find(MessageBoxPaths::Ok)) ++n;
        return n;
    }
};

TEST_F(MessageBoxTest, ShowFillsTextsLogsAndDefaultsButtonLabels) {
    auto box = MessageBox::Show("Update", "New version found");
    EXPECT_EQ(box->dialogObject->name(), "Update");
    EXPECT_EQ(text(*box, MessageBoxPaths::Title), "Update");
    EXPECT_EQ(text(*box, MessageBoxPaths::Content), "New version found");
    EXPECT_EQ(text(*box, MessageBoxPaths::OkLabel), "确定");
    EXPECT_EQ(text(*box, MessageBoxPaths::NoLabel), "取消");
    EXPECT_TRUE(box->isOk());
    EXPECT_EQ(log.texts(),
              (std::vector<std::string>{"[Message Box - Title Update] : New version found",
                                        "[MessageBox] dialog template \"MessageBox\" is missing: False"}));
}

TEST_F(MessageBoxTest, AnsweredDialogIsReusedWithNewTextsAndNoSecondObject) {
    auto first = MessageBox::Show("A", "a", "Yes", "Nope");
    std::vector<MessageBox::EventId> answers;
    first->onComplete = [&](MessageBox::EventId id) { answers.push_back(id); };
    press(*first, MessageBoxPaths::No);
    EXPECT_FALSE(first->isOk());
    EXPECT_FALSE(first->dialogObject->activeSelf());
    EXPECT_EQ(answers, std::vector<MessageBox::EventId>{MessageBox::EventId::No});
    EXPECT_FALSE(first->onComplete); // cleared after the call

    auto second = MessageBox::Show("B", "b");
    EXPECT_EQ(second, first);
    EXPECT_TRUE(second->dialogObject->activeSelf());
    EXPECT_EQ(second->dialogObject->name(), "A"); // reuse keeps the object's name
    EXPECT_EQ(text(*second, MessageBoxPaths::Content), "b");
    EXPECT_TRUE(second->isOk());
    EXPECT_EQ(dialogObjects(), 1u);
}

TEST_F(MessageBoxTest, ShowTakesTheDialogHiddenFirst) {
    auto a = MessageBox::Show("A", "a");
    auto b = MessageBox::Show("B", "b");
    b->Close();
    a->Close();
    EXPECT_EQ(MessageBox::Show("C", "c"), b);
    EXPECT_EQ(MessageBox::Show("D", "d"), a);
}

TEST_F(MessageBoxTest, CloseAllHidesInShownOrderWithoutCallingHandlers) {
    auto a = MessageBox::Show("A", "a");
    auto b = MessageBox::Show("B", "b");
    auto c = MessageBox::Show("C", "c");
    int called = 0;
    for (auto* box : {a.get(), b.get(), c.get()})
        box->onComplete = [&](MessageBox::EventId) { ++called; };
    MessageBox::CloseAll();
    EXPECT_EQ(MessageBoxProbe::showed(), 0u);
    EXPECT_EQ(MessageBoxProbe::hidden(), (std::vector<MessageBox*>{a.get(), b.get(), c.get()}));
    EXPECT_EQ(called, 0);
    EXPECT_TRUE(a->onComplete); // kept for the next use
    for (auto* box : {a.get(), b.get(), c.get()})
        EXPECT_FALSE(box->dialogObject->activeSelf());
}

TEST_F(MessageBoxTest, SecondCloseDoesNotPoolTheDialogTwice) {
    auto a = MessageBox::Show("A", "a");
    a->Close();
    a->Close();
    EXPECT_EQ(MessageBoxProbe::hidden().size(), 1u);
    EXPECT_EQ(MessageBox::Show("B", "b"), a);
    EXPECT_NE(MessageBox::Show("C", "c"), a);
}

TEST_F(MessageBoxTest, AnswerToAHiddenDialogDoesNothing) {
    for (const char* hiddenBy : {"Ok", "Close"}) {
        SCOPED_TRACE(hiddenBy);
        MessageBoxProbe::reset();
        auto box = MessageBox::Show("A", "a");
        std::vector<MessageBox::EventId> answers;
        box->onComplete = [&](MessageBox::EventId id) { answers.push_back(id); };
        if (std::string_view(hiddenBy) == "Close")
            box->Close();
        else
            press(*box, MessageBoxPaths::Ok);
        const auto answersBefore = answers;
        const bool handlerBefore = static_cast<bool>(box->onComplete);
        MessageBoxProbe::answer(*box, static_cast<int>(MessageBox::EventId::No));
        EXPECT_EQ(answers, answersBefore);
        EXPECT_EQ(static_cast<bool>(box->onComplete), handlerBefore);
        EXPECT_TRUE(box->isOk());
        EXPECT_EQ(MessageBoxProbe::hidden(), std::vector<MessageBox*>{box.get()});
        EXPECT_EQ(MessageBox::Show("B", "b"), box);
        EXPECT_NE(MessageBox::Show("C", "c"), box);
    }
}

TEST_F(MessageBoxTest, HandlerThatShowsTheNextDialogKeepsTheHandlerItSets) {
    auto box = MessageBox::Show("First", "Continue?");
    std::vector<std::string> answers;
    box->onComplete = [&](MessageBox::EventId first) {
        answers.push_back(first == MessageBox::EventId::Ok ? "first ok" : "first no");
        auto next = MessageBox::Show("Second", "Sure?");
        next->onComplete = [&](MessageBox::EventId second) {
            answers.push_back(second == MessageBox::EventId::Ok ? "second ok" : "second no");
        };
    };
    press(*box, MessageBoxPaths::Ok);
    EXPECT_EQ(answers, std::vector<std::string>{"first ok"});
    EXPECT_TRUE(box->dialogObject->activeSelf()); // the pooled box came back for the second question
    EXPECT_EQ(text(*box, MessageBoxPaths::Content), "Sure?");
    ASSERT_TRUE(box->onComplete);
    press(*box, MessageBoxPaths::No);
    EXPECT_EQ(answers, (std::vector<std::string>{"first ok", "second no"}));
    EXPECT_FALSE(box->onComplete);
}

TEST_F(MessageBoxTest, AnswerOutsideEventIdFailsBeforeAnythingChanges) {
    auto box = MessageBox::Show("A", "a");
    try {
        MessageBoxProbe::answer(*box, 7);
        FAIL() << "expected an argument-out-of-range error";
    } catch (const engine::ArgumentOutOfRange& e) {
        EXPECT_EQ(e.argument(), "id");
        EXPECT_EQ(e.value(), 7);
    }
    EXPECT_TRUE(box->dialogObject->activeSelf());
    EXPECT_EQ(MessageBoxProbe::showed(), 1u);
}

class Waiter : public engine::Component {
public:
    engine::Routine waitOn(std::shared_ptr<MessageBox> box) {
        co_await box;
        resumedAt = engine::Engine::current().frameLoop().frameCount();
        answeredOk = box->isOk();
    }
    engine::Routine waitByReference(MessageBox& box) {
        co_await box;
        resumedAt = engine::Engine::current().frameLoop().frameCount();
        answeredOk = box.isOk();
    }
    long long resumedAt = -1;
    bool answeredOk = false;
};

TEST_F(MessageBoxTest, RoutineWaitingByReferenceKeepsItsDialogThroughDispose) {
    auto& waiter = engine::SceneObject::create("Waiter")->addComponent<Waiter>();
    waiter.startRoutine(waiter.waitByReference(*MessageBox::Show("A", "a")));
    // Disposed after the wait was asked in this frame; the dialog's objects go at the end of the frame.
    waiter.startRoutine([]() -> engine::Routine {
        co_await engine::nextFrame();
        MessageBox::Dispose(); // drops the pool's reference, the only one besides the wait's
    }());
    frame();
    EXPECT_EQ(waiter.resumedAt, -1);
    frame();
    EXPECT_NE(waiter.resumedAt, -1);
    EXPECT_TRUE(waiter.answeredOk);
    EXPECT_EQ(dialogObjects(), 0u);
}

TEST_F(MessageBoxTest, RoutineWaitingOnDialogResumesInFirstFrameAfterAnswer) {
    struct Case {
        std::string_view answer; // a button, or "Close"
        bool expectOk;
    };
    for (const Case& c :
         {Case{MessageBoxPaths::Ok, true}, Case{MessageBoxPaths::No, false}, Case{"Close", true}}) {
        SCOPED_TRACE(c.answer);
        auto box = MessageBox::Show("A", "a");
        auto& waiter = engine::SceneObject::create("Waiter")->addComponent<Waiter>();
        waiter.startRoutine(waiter.waitOn(box));
        frame();
        frame();
        EXPECT_EQ(waiter.resumedAt, -1);
        if (c.answer == "Close")
            box->Close();
        else
            press(*box, c.answer);
        long long answeredAfter = engine.frameLoop().frameCount();
        frame();
        EXPECT_EQ(waiter.resumedAt, answeredAfter + 1);
        EXPECT_EQ(waiter.answeredOk, c.expectOk);
    }
}

TEST_F(MessageBoxTest, RoutineWaitingOnReusedDialogKeepsWaitingForTheNewUse) {
    auto box = MessageBox::Show("A", "a");
    auto& waiter = engine::SceneObject::create("Waiter")->addComponent<Waiter>();
    waiter.startRoutine(waiter.waitOn(box));
    frame();
    box->Close();
    MessageBox::Show("B", "b"); // reused before the routine looks again
    frame();
    EXPECT_EQ(waiter.resumedAt, -1);
    press(*box, MessageBoxPaths::Ok);
    frame();
    EXPECT_NE(waiter.resumedAt, -1);
}

TEST_F(MessageBoxTest, DisposeDestroysEveryDialogAtOnceWithoutHandlers) {
    auto a = MessageBox::Show("A", "a");
    auto b = MessageBox::Show("B", "b");
    auto c = MessageBox::Show("C", "c");
    c->Close();
    int called = 0;
    for (auto* box : {a.get(), b.get(), c.get()})
        box->onComplete = [&](MessageBox::EventId) { ++called; };
    auto objects = std::vector{a->dialogObject, b->dialogObject, c->dialogObject};
    MessageBox::Dispose();
    for (auto& o : objects)
        EXPECT_EQ(o, nullptr);
    EXPECT_EQ(called, 0);
    EXPECT_TRUE(MessageBoxProbe::disposed());
    EXPECT_EQ(dialogObjects(), 0u);
    EXPECT_THROW(MessageBox::Show("D", "d"), engine::Error);
}

TEST_F(MessageBoxTest, DestroyedDialogReleasesWaitersAndLeavesThePool) {
    auto box = MessageBox::Show("A", "a");
    auto& waiter = engine::SceneObject::create("Waiter")->addComponent<Waiter>();
    waiter.startRoutine(waiter.waitOn(box));
    box->Close();
    box->Destroy();
    EXPECT_EQ(box->dialogObject, nullptr);
    frame();
    EXPECT_NE(waiter.resumedAt, -1);
    auto fresh = MessageBox::Show("B", "b");
    EXPECT_NE(fresh, box);
    EXPECT_TRUE(fresh->dialogObject);
}

} // namespace

TEST(MessageBoxTemplate, MissingTemplateIsLoggedAndShowFails) {
    MessageBoxProbe::reset();
    engine::CapturingLogSink log;
    engine::ScopedLogSink capture(log);
    engine::Engine engine; // no built-in resources at all
    EXPECT_THROW(MessageBox::Show("A", "a"), engine::Error);
    EXPECT_EQ(log.texts().back(), "[MessageBox] dialog template \"MessageBox\" is missing: True");
}
