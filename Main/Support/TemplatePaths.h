// The built-in templates "PatchWindow" and "MessageBox" and the paths of their children, named once: the
// update window, the two-button dialog and the player find the templates' parts by these names, and a test
// checks the templates in content/builtin against them. Constants only.
#pragma once

#include <string_view>

// The update window's template: a slider with the status text, and the template of its message boxes.
struct PatchWindowPaths {
    static constexpr std::string_view Template = "PatchWindow";
    // The parent of the template box and of its clones.
    static constexpr std::string_view Content = "UIWindow";
    static constexpr std::string_view Slider = "UIWindow/Slider";
    static constexpr std::string_view Tips = "UIWindow/Slider/txt_tips";
    static constexpr std::string_view MessageBox = "UIWindow/MessgeBox";
    // The template box's name, which its clones keep.
    static constexpr std::string_view BoxName = "MessgeBox";
    // Below a box: its text, its OK button (also the button's own name) and the button's label.
    static constexpr std::string_view BoxText = "txt_content";
    static constexpr std::string_view BoxOk = "btn_ok";
    static constexpr std::string_view BoxOkLabel = "btn_ok/Text";
};

static_assert(PatchWindowPaths::Slider.starts_with(PatchWindowPaths::Content));
static_assert(PatchWindowPaths::Tips.starts_with(PatchWindowPaths::Slider));
static_assert(PatchWindowPaths::MessageBox.starts_with(PatchWindowPaths::Content));
static_assert(PatchWindowPaths::MessageBox.ends_with(PatchWindowPaths::BoxName));
static_assert(PatchWindowPaths::BoxOkLabel.starts_with(PatchWindowPaths::BoxOk));

// The two-button dialog's template.
struct MessageBoxPaths {
    static constexpr std::string_view Template = "MessageBox";
    static constexpr std::string_view Title = "TitleBg/Title";
    static constexpr std::string_view Content = "Content/Text";
    static constexpr std::string_view OkLabel = "Buttons/Ok/Text";
    static constexpr std::string_view NoLabel = "Buttons/No/Text";
    static constexpr std::string_view Ok = "Buttons/Ok";
    static constexpr std::string_view No = "Buttons/No";
};

static_assert(MessageBoxPaths::OkLabel.starts_with(MessageBoxPaths::Ok));
static_assert(MessageBoxPaths::NoLabel.starts_with(MessageBoxPaths::No));
