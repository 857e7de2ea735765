// Base of the update flow's nodes: the node's type name, the machine it is created with, empty hooks, and
// the guarded wait of its steps: a step goes on after a wait only while its node exists, so a flow dropped
// meanwhile is never touched. Main thread only; a node lives in the flow's state machine and is not copied.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/engine/StateMachine.h"
#include "platform/engine/Task.h"

class PatchOperation;

// A node's type name, given as the node base's template argument.
template <std::size_t N>
struct FsmNodeName {
    constexpr FsmNodeName(const char (&text)[N]) { std::copy_n(text, N, chars); }
    char chars[N] = {};
};

class FsmNodeBase : public engine::StateNode<PatchOperation> {
public:
    using Machine = engine::StateMachine<PatchOperation>;

    FsmNodeBase() = default;
    ~FsmNodeBase() override = default;
    FsmNodeBase(const FsmNodeBase&) = delete;
    FsmNodeBase& operator=(const FsmNodeBase&) = delete;

    // The node interface of the flow: the machine's hooks call these.
    virtual void OnCreate(Machine& machine) { _machine = &machine; }
    virtual void OnEnter() {}
    virtual void OnUpdate() {}
    virtual void OnExit() {}

    void onCreate(Machine& machine) final { OnCreate(machine); }
    void onEnter() final { OnEnter(); }
    void onUpdate() final { OnUpdate(); }
    void onExit() final { OnExit(); }

protected:
    Machine& machine() const { return *_machine; }

    // `co_await Wait(x)` inside a step waits for x (a time, an operation) as `co_await x` does, but goes on
    // only while this node exists; when it is gone by then, the step is released without going on.
    template <class W>
    auto Wait(W&& wait) const {
        return engine::guarded(_cancel.token(), std::forward<W>(wait));
    }

    // `callback` made to run only while this node exists.
    template <class F>
    auto WhileAlive(F callback) const {
        return [token = _cancel.token(), callback = std::move(callback)] {
            if (!token.cancelled()) callback();
        };
    }

    // The value under `key`. When it is not set yet (a user message entered this node before the node that
    // writes it had run), logs that as a warning, calls `failed` with the same text and answers none.
    template <class V, class F>
    std::optional<V> ValueOrFail(const engine::BlackboardKey<V>& key, F failed) const {
        if (const V* value = _machine->findBlackboardValue(key)) return *value;
        failed(ReportMissing(key.name));
        return std::nullopt;
    }

private:
    static std::string ReportMissing(std::string_view key);

    Machine* _machine = nullptr;
    engine::CancelSource _cancel;
};

// The base of a node named `Name` (its TypeName).
template <FsmNodeName Name>
class FsmNode : public FsmNodeBase {
public:
    static constexpr std::string_view TypeName{Name.chars, sizeof(Name.chars) - 1};
};
