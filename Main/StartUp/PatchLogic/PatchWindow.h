// The update window: shows the update flow's status text, download progress and one-button message boxes.
// It hears the flow only through the PatchEventDefine messages and answers only through the
// UserEventDefine messages that its boxes' OK buttons post. Listeners live from creation to destruction.
// Made from the built-in template "PatchWindow", whose children PatchWindowPaths names
// (Main/Support/TemplatePaths.h). Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Main/EventDefine/PatchEventDefine.h"
#include "platform/engine/Button.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/MessageBus.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TextLabel.h"

class PatchWindow : public engine::Component {
public:
    static constexpr std::string_view TypeName = "PatchWindow";

    // Finds the template's children and registers the listeners; throws engine::Error naming a missing
    // child (the window then hears nothing).
    void onCreate() override;
    void onDestroy() override;
    // Whether onCreate found every child and registered the listeners; false while it has not run (an
    // inactive object) or after it failed.
    bool ready() const { return _ready; }

private:
    friend struct PatchWindowProbe;

    // One message box of the window: a clone of the template box, shown or hidden.
    class MessageBox : public std::enable_shared_from_this<MessageBox> {
    public:
        void Create(engine::SceneObject& cloneObject);
        void Show(const std::string& content, std::function<void()> clickOK);
        void Hide();
        // Whether the box's own object is active, that is, on screen.
        bool ActiveSelf() const;

    private:
        friend struct PatchWindowProbe;
        void OnClickYes();

        engine::Handle<engine::SceneObject> _cloneObject;
        engine::Handle<engine::TextLabel> _content;
        engine::Handle<engine::Button> _btnOK;
        std::function<void()> _clickOK;
    };

    // The one listener of the seven flow messages, one overload per message type.
    void OnHandleEventMessage(const PatchEventDefine::InitializeFailed& message);
    void OnHandleEventMessage(const PatchEventDefine::PatchStatesChange& message);
    void OnHandleEventMessage(const PatchEventDefine::FoundUpdateFiles& message);
    void OnHandleEventMessage(const PatchEventDefine::DownloadProgressUpdate& message);
    void OnHandleEventMessage(const PatchEventDefine::PackageVersionUpdateFailed& message);
    void OnHandleEventMessage(const PatchEventDefine::PatchManifestUpdateFailed& message);
    void OnHandleEventMessage(const PatchEventDefine::WebFileDownloadFailed& message);
    // Any other message type: throws engine::NotImplemented with its name.
    void OnHandleEventMessage(const engine::Message& message);
    void ShowMessageBox(const std::string& content, const std::function<void()>& ok);
    // The OK handler of one kind of box, made on first use and kept for every later box of that kind.
    template <class UserMessage>
    const std::function<void()>& Handler(std::function<void()>& slot);

    engine::ListenerGroup _eventGroup;
    std::vector<std::shared_ptr<MessageBox>> _msgBoxList;
    engine::Handle<engine::SceneObject> _messageBoxObj;
    engine::Handle<engine::Slider> _slider;
    engine::Handle<engine::TextLabel> _tips;
    bool _ready = false;

    std::function<void()> _tryInitialize;
    std::function<void()> _beginDownload;
    std::function<void()> _tryUpdateVersion;
    std::function<void()> _tryUpdateManifest;
    std::function<void()> _tryDownload;
};
