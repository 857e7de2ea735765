/*
 * Turns the flow's messages into label text, slider values and message boxes, and a click on a box
 * into a user message back to the flow. onCreate finds the children first and registers the
 * listeners last; from then on a message reaches its overload of OnHandleEventMessage. Messages
 * that need an answer go through ShowMessageBox, which reuses a hidden box or clones the template
 * box, so several can be open at once. A click runs the box's handler and then hides the box,
 * which frees it for reuse.
 */
#include "Main/StartUp/PatchLogic/PatchWindow.h"

#include <charconv>

#include "Main/EventDefine/EventTypeName.h"
#include "Main/EventDefine/PatchEventDefine.h"
#include "Main/EventDefine/UserEventDefine.h"
#include "Main/Support/TemplatePaths.h"
#include "platform/engine/Error.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Locale.h"

namespace {

using P = PatchEventDefine;
using U = UserEventDefine;

// Bytes in megabytes, in single precision (times 2^-20).
float megabytes(std::int64_t bytes) {
    // 5242880 bytes give 5.0. Counts above 2^24 may be rounded by the conversion to float, which
    // does not matter at one decimal.
    return static_cast<float>(bytes) * (1.0f / 1048576.0f);
}

// Fixed point with one decimal, with the current number format's decimal separator.
std::string oneDecimal(float value) {
    // Large enough for any float in this form: at most 39 digits before the point, a sign, the
    // point and one decimal. The result's error code is therefore not checked.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                      std::chars_format::fixed, 1);
    std::string text(buffer, result.ptr);
    // std::to_chars ignores the locale and writes a point, so the separator is put in afterwards:
    // 12.34 becomes "12.3", or "12,3" where the separator is a comma.
    if (const auto dot = text.find('.'); dot != std::string::npos)
        text.replace(dot, 1, engine::Locale::numberFormat().decimalSeparator);
    return text;
}

// Looks up a child the window cannot work without; throwing here spares the callers a null check.
// T has to provide a static TypeName for the message.
template <class T>
T& required(engine::SceneObject& root, std::string_view path) {
    if (T* found = root.getComponentInChild<T>(path)) return *found;
    throw engine::Error("PatchWindow: the child '" + std::string(path) + "' with a " +
                        std::string(T::TypeName) + " is missing");
}

engine::SceneObject& requiredObject(engine::SceneObject& root, std::string_view path) {
    if (engine::SceneObject* found = root.find(path)) return *found;
    throw engine::Error("PatchWindow: the child '" + std::string(path) + "' is missing");
}

} // namespace

void PatchWindow::onCreate() {
    engine::SceneObject& root = sceneObject();
    _slider = &required<engine::Slider>(root, PatchWindowPaths::Slider);
    _tips = &required<engine::TextLabel>(root, PatchWindowPaths::Tips);
    _tips->text = "Initializing the game world !";
    engine::SceneObject& box = requiredObject(root, PatchWindowPaths::MessageBox);
    // The results are dropped on purpose: this checks the template box once, so that a missing
    // child shows up at creation and not when the first box is cloned.
    required<engine::TextLabel>(box, PatchWindowPaths::BoxText);
    required<engine::Button>(box, PatchWindowPaths::BoxOk);
    _messageBoxObj = &box;
    // The template box itself stays hidden and serves only as the source of clones.
    box.setActive(false);

    const auto listener = [this](const auto& message) { OnHandleEventMessage(message); };
    // Registered after the lookups, because the handlers use the label, the slider and the
    // template box without checking them.
    _eventGroup.addListener<PatchEventDefine::InitializeFailed>(listener);
    _eventGroup.addListener<PatchEventDefine::PatchStatesChange>(listener);
    _eventGroup.addListener<PatchEventDefine::FoundUpdateFiles>(listener);
    _eventGroup.addListener<PatchEventDefine::DownloadProgressUpdate>(listener);
    _eventGroup.addListener<PatchEventDefine::PackageVersionUpdateFailed>(listener);
    _eventGroup.addListener<PatchEventDefine::PatchManifestUpdateFailed>(listener);
    _eventGroup.addListener<PatchEventDefine::WebFileDownloadFailed>(listener);
    _ready = true;
}

void PatchWindow::onDestroy() {
    // The listeners capture this window's address, so they must not outlast it.
    _eventGroup.removeAllListeners();
}

template <class UserMessage>
const std::function<void()>& PatchWindow::Handler(std::function<void()>& slot) {
    // The handler captures nothing, so one copy per message type fits whichever box shows it.
    if (!slot) slot = [] { UserMessage::SendEventMessage(); };
    return slot;
}

void PatchWindow::OnHandleEventMessage(const P::InitializeFailed&) {
    ShowMessageBox("Failed to initialize package !", Handler<U::UserTryInitialize>(_tryInitialize));
}

void PatchWindow::OnHandleEventMessage(const P::PatchStatesChange& message) {
    _tips->text = message.Tips;
}

void PatchWindow::OnHandleEventMessage(const P::FoundUpdateFiles& message) {
    float size = megabytes(message.TotalSizeBytes);
    // Keeps a small update from being shown as "0.0MB": 20480 bytes are about 0.02 MB and appear
    // as 0.1.
    if (size < 0.1f) size = 0.1f;
    ShowMessageBox("Found update patch files, Version " + message.Version + ", Total szie " +
                       oneDecimal(size) + "MB",
                   Handler<U::UserBeginDownloadWebFiles>(_beginDownload));
}

// Both counts are converted before the division, so 3 of 12 files set the slider to 0.25.
void PatchWindow::OnHandleEventMessage(const P::DownloadProgressUpdate& message) {
    // No file count to share yet: the slider shows nothing done.
    _slider->value = message.TotalDownloadCount == 0 ? 0.0f
                                                     : static_cast<float>(message.CurrentDownloadCount) /
                                                           static_cast<float>(message.TotalDownloadCount);
    // With 3 of 12 files and 1572864 of 10485760 bytes the label reads "3/12 1.5MB/10.0MB", given
    // a point as separator.
    _tips->text = std::to_string(message.CurrentDownloadCount) + "/" +
                  std::to_string(message.TotalDownloadCount) + " " +
                  oneDecimal(megabytes(message.CurrentDownloadSizeBytes)) + "MB/" +
                  oneDecimal(megabytes(message.TotalDownloadSizeBytes)) + "MB";
}

void PatchWindow::OnHandleEventMessage(const P::PackageVersionUpdateFailed&) {
    ShowMessageBox("Failed to update static version, please check the network status.",
                   Handler<U::UserTryUpdatePackageVersion>(_tryUpdateVersion));
}

void PatchWindow::OnHandleEventMessage(const P::PatchManifestUpdateFailed&) {
    ShowMessageBox("Failed to update patch manifest, please check the network status.",
                   Handler<U::UserTryUpdatePatchManifest>(_tryUpdateManifest));
}

void PatchWindow::OnHandleEventMessage(const P::WebFileDownloadFailed& message) {
    ShowMessageBox("Failed to download file : " + message.FileName,
                   Handler<U::UserTryDownloadWebFiles>(_tryDownload));
}

void PatchWindow::OnHandleEventMessage(const engine::Message& message) {
    throw engine::NotImplemented(EventTypeName(message));
}

void PatchWindow::ShowMessageBox(const std::string& content, const std::function<void()>& ok) {
    std::shared_ptr<MessageBox> box;
    for (const auto& candidate : _msgBoxList) {
        // Inactive means free. Boxes stay in the list after hiding, so it grows only when all of
        // them are showing.
        if (!candidate->ActiveSelf()) {
            box = candidate;
            break;
        }
    }
    if (!box) {
        engine::SceneObject& source = *_messageBoxObj;
        auto clone = engine::instantiate(source, source.parent());
        // The box must belong to a shared_ptr before Create runs, because Create calls
        // weak_from_this(); otherwise that pointer would be empty and clicks would do nothing.
        box = std::make_shared<MessageBox>();
        box->Create(*clone);
        _msgBoxList.push_back(box);
    }
    box->Show(content, ok);
}

void PatchWindow::MessageBox::Create(engine::SceneObject& cloneObject) {
    _cloneObject = &cloneObject;
    _content = &required<engine::TextLabel>(cloneObject, PatchWindowPaths::BoxText);
    _btnOK = &required<engine::Button>(cloneObject, PatchWindowPaths::BoxOk);
    // Added once per clone; later uses of the box change only _clickOK. The weak pointer keeps the
    // listener from extending the box's life, and a click after its end is ignored.
    _btnOK->addClickListener([weak = weak_from_this()] {
        if (auto self = weak.lock()) self->OnClickYes();
    });
}

void PatchWindow::MessageBox::Show(const std::string& content, std::function<void()> clickOK) {
    // Text and handler are set before the object is activated, so the box never appears with the
    // content of its previous use.
    _content->text = content;
    _clickOK = std::move(clickOK);
    _cloneObject->setActive(true);
    _cloneObject->setAsLastSibling();
}

// Drops the text and the handler; the inactive object is what marks the box as free for
// ShowMessageBox.
void PatchWindow::MessageBox::Hide() {
    _content->text.clear();
    _clickOK = nullptr;
    _cloneObject->setActive(false);
}

bool PatchWindow::MessageBox::ActiveSelf() const {
    // Also false while the handle is empty, as it is before Create.
    return _cloneObject && _cloneObject->activeSelf();
}

void PatchWindow::MessageBox::OnClickYes() {
    // Copied first: the handler may post a message whose answer shows a box again.
    if (auto clickOK = _clickOK) clickOK();
    // Hidden only after the handler has run: until then this box counts as active, so a box shown
    // by the handler is a different one and is not closed here.
    Hide();
}
