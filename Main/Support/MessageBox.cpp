/*
 * Keeps dialogs in two shared lists, shown and hidden, and moves them between the two instead of
 * building a new object for every question. Show() takes the longest-hidden dialog or, if there is
 * none, clones the template. A button click goes through HandleEvent(), which hides the dialog,
 * puts it in the pool and then reports the answer; Close() and CloseAll() pool dialogs without
 * one. Dispose() empties both lists.
 */
#include "Main/Support/MessageBox.h"

#include <algorithm>
#include <utility>

#include "Main/Support/TemplatePaths.h"
#include "platform/engine/Button.h"
#include "platform/engine/Destroy.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Error.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Log.h"

namespace {

void removeFrom(std::vector<std::shared_ptr<MessageBox>>& list, const MessageBox* box) {
    auto it = std::find_if(list.begin(), list.end(), [box](const auto& b) { return b.get() == box; });
    if (it != list.end()) list.erase(it);
}

void setActive(const engine::Handle<engine::SceneObject>& object, bool active) {
    if (object) object->setActive(active);
}

} // namespace

// The template is loaded once, on first use. If the load gives none, the state stays set up
// without it: later calls do not load again, and the constructor throws.
MessageBox::Shared& MessageBox::shared() {
    if (_disposed) throw engine::Error("MessageBox has been disposed");
    if (!_shared) {
        _shared.emplace();
        _shared->_dialogTemplate = engine::Engine::current().builtins().load<engine::ObjectTemplate>(
            std::string(MessageBoxPaths::Template));
    }
    return *_shared;
}

std::shared_ptr<MessageBox> MessageBox::Show(const std::string& title, const std::string& content,
                                             const std::string& ok, const std::string& no) {
    engine::log::info("[Message Box - Title " + title + "] : " + content);
    Shared& state = shared();
    // A hidden dialog whose object went with a scene load cannot be shown again: drop it from the pool.
    std::erase_if(state._hidden, [](const auto& box) { return !box->dialogObject; });
    if (!state._hidden.empty()) {
        std::shared_ptr<MessageBox> box = state._hidden.front();
        box->Init(title, content, ok, no);
        box->dialogObject->setActive(true);
        state._hidden.erase(state._hidden.begin());
        return box;
    }
    auto box = std::make_shared<MessageBox>(Token{}, title);
    // Must follow make_shared: inside the constructor weak_from_this() is still empty, so click
    // listeners bound there would never find the dialog.
    box->bindButtons();
    box->Init(title, content, ok, no);
    return box;
}

MessageBox::MessageBox(Token, const std::string& title) {
    Shared& state = shared();
    engine::log::info(std::string("[MessageBox] dialog template \"MessageBox\" is missing: ") +
                      (state._dialogTemplate ? "False" : "True"));
    if (!state._dialogTemplate) throw engine::Error("The built-in template \"MessageBox\" is missing.");
    dialogObject = engine::instantiate(*state._dialogTemplate);
    dialogObject->setName(title);
    try {
        _title = GetComponent<engine::TextLabel>(MessageBoxPaths::Title);
        _content = GetComponent<engine::TextLabel>(MessageBoxPaths::Content);
        _textOk = GetComponent<engine::RichTextLabel>(MessageBoxPaths::OkLabel);
        _textNo = GetComponent<engine::RichTextLabel>(MessageBoxPaths::NoLabel);
        // Both buttons are looked up here just to fail early: a missing one throws while the catch
        // below can still remove the clone.
        GetComponent<engine::Button>(MessageBoxPaths::Ok);
        GetComponent<engine::Button>(MessageBoxPaths::No);
    } catch (...) {
        engine::destroyImmediate(*dialogObject); // no half-made dialog is left on screen
        throw;
    }
}

template <class T>
engine::Handle<T> MessageBox::GetComponent(std::string_view path) {
    T* component = dialogObject->getComponentInChild<T>(path);
    if (!component)
        throw engine::Error("The MessageBox template has no " + std::string(T::TypeName) + " at \"" +
                            std::string(path) + "\".");
    return component;
}

void MessageBox::bindButtons() {
    // A weak reference, so that the listener stored in the button does not keep the dialog alive;
    // a click after the dialog is gone does nothing.
    std::weak_ptr<MessageBox> self = weak_from_this();
    GetComponent<engine::Button>(MessageBoxPaths::Ok)->addClickListener([self] {
        if (auto box = self.lock()) box->OnClickOk();
    });
    GetComponent<engine::Button>(MessageBoxPaths::No)->addClickListener([self] {
        if (auto box = self.lock()) box->OnClickNo();
    });
}

// Needs a dialog already owned by a shared_ptr, since shared_from_this() throws otherwise. _isOk
// starts as true and changes only in HandleEvent(), so a dialog closed without an answer reports
// isOk() as true.
void MessageBox::Init(const std::string& title, const std::string& content, const std::string& ok,
                      const std::string& no) {
    if (_title) _title->text = title;
    if (_content) _content->text = content;
    if (_textOk) _textOk->text = ok;
    if (_textNo) _textNo->text = no;
    shared()._showed.push_back(shared_from_this());
    _isOk = true;
    _visible = true;
}

void MessageBox::HandleEvent(EventId id) {
    if (id != EventId::Ok && id != EventId::No) throw engine::ArgumentOutOfRange("id", static_cast<int>(id));
    if (isHidden()) return;         // answered or closed already: it is in the pool once
    auto self = shared_from_this(); // the lists may hold the last reference
    setActive(dialogObject, false);
    if (_shared) {
        _shared->_hidden.push_back(self);
        removeFrom(_shared->_showed, this);
    }
    // The answer and the hidden state are set before the handler runs, so the handler reads the
    // right isOk() and may call Show(), which can hand out this same dialog.
    _isOk = id == EventId::Ok;
    _visible = false;
    // Cleared before the call: a handler that shows this dialog again may set the next handler.
    if (auto handler = std::exchange(onComplete, nullptr)) handler(id);
}

void MessageBox::Hide() {
    setActive(dialogObject, false);
    _visible = false;
}

void MessageBox::Close() {
    if (isHidden()) return; // closing twice would put the dialog in the pool twice
    auto self = shared_from_this();
    Hide();
    if (_shared) {
        _shared->_hidden.push_back(self);
        removeFrom(_shared->_showed, this);
    }
}

// Moves the shown dialogs to the pool in order, without calling onComplete: shown A, B and pooled
// C give the pool C, A, B. Clearing after the loop keeps the indexes valid.
void MessageBox::CloseAll() {
    if (!_shared) return;
    auto& state = *_shared;
    for (std::size_t i = 0; i < state._showed.size(); ++i) {
        state._showed[i]->Hide();
        state._hidden.push_back(state._showed[i]);
    }
    state._showed.clear();
}

void MessageBox::Destroy() {
    _title = nullptr;
    _content = nullptr;
    _textOk = nullptr;
    _textNo = nullptr;
    if (dialogObject) engine::destroyImmediate(*dialogObject);
    dialogObject = nullptr;
}

void MessageBox::Dispose() {
    if (!_shared) {
        _disposed = true;
        return;
    }
    // The state is moved out and the class marked spent before any object is destroyed, so code
    // that runs during destruction cannot reach half-emptied lists.
    Shared state = std::move(*_shared);
    _shared.reset();
    _disposed = true;
    for (auto& box : state._hidden)
        box->Destroy();
    state._hidden.clear();
    for (auto& box : state._showed)
        box->Destroy();
    state._showed.clear();
    state._dialogTemplate.reset();
}

// The object test ends the wait when the dialog's object goes while it is shown, for instance with
// a scene load; _visible alone would stay true.
bool MessageBox::keepWaiting() {
    return _visible && static_cast<bool>(dialogObject);
}
