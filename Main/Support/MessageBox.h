// A reusable modal dialog with a title, a content text and two buttons (OK and No) for game code.
// Show() hands out a pooled dialog; the answer arrives through onComplete (cleared, then called once) or
// by letting a routine wait on the dialog, which keeps waiting while the dialog is on screen.
// Main thread only. After Dispose() the class is spent: Show() then fails with an error.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TextLabel.h"

class MessageBox : public engine::Waitable, public std::enable_shared_from_this<MessageBox> {
public:
    enum class EventId { Ok = 0, No = 1 };

    static std::shared_ptr<MessageBox> Show(const std::string& title, const std::string& content,
                                            const std::string& ok = "确定", const std::string& no = "取消");
    // Hides this dialog without an answer and keeps it for reuse (a dialog already hidden is left as it is).
    void Close();
    static void CloseAll();
    // Destroys this dialog's object at once.
    void Destroy();
    // Destroys every dialog, shown or hidden, and drops the shared state.
    static void Dispose();

    bool isOk() const { return _isOk; }
    std::function<void(EventId)> onComplete;
    engine::Handle<engine::SceneObject> dialogObject;

    // Waitable: keeps a routine waiting while the dialog is on screen (and its object exists).
    bool keepWaiting() override;
    void reset() override {}
    // A routine waiting on a dialog by reference keeps it alive, also through Dispose().
    std::shared_ptr<engine::Waitable> shareForWait() override { return weak_from_this().lock(); }

    MessageBox(const MessageBox&) = delete;
    MessageBox& operator=(const MessageBox&) = delete;

private:
    struct Shared {
        std::shared_ptr<engine::ObjectTemplate> _dialogTemplate;
        std::vector<std::shared_ptr<MessageBox>> _showed;
        std::vector<std::shared_ptr<MessageBox>> _hidden;
    };
    struct Token {};

public:
    // Made only by Show(): clones the template and takes its labels and buttons; Show() then binds the
    // buttons and fills the texts.
    MessageBox(Token, const std::string& title);

private:
    friend struct MessageBoxProbe;

    static Shared& shared();
    void Init(const std::string& title, const std::string& content, const std::string& ok,
              const std::string& no);
    void Hide();
    void HandleEvent(EventId id);
    void OnClickOk() { HandleEvent(EventId::Ok); }
    void OnClickNo() { HandleEvent(EventId::No); }
    template <class T>
    engine::Handle<T> GetComponent(std::string_view path);
    void bindButtons();
    bool isHidden() const { return !_visible; }

    bool _isOk = true;
    bool _visible = true;
    engine::Handle<engine::TextLabel> _title;
    engine::Handle<engine::TextLabel> _content;
    engine::Handle<engine::RichTextLabel> _textOk;
    engine::Handle<engine::RichTextLabel> _textNo;

    // Set up on first use; empty after Dispose().
    static inline std::optional<Shared> _shared;
    static inline bool _disposed = false;
};
