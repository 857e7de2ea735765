// UI controls that show a value: a text label, a rich text label and a slider.
#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace engine {

class TextLabel : public Component {
public:
    static constexpr std::string_view TypeName = "TextLabel";
    std::string text;
};

// A label whose text may carry markup; shown as authored.
class RichTextLabel : public Component {
public:
    static constexpr std::string_view TypeName = "RichTextLabel";
    std::string text;
};

class Slider : public Component {
public:
    static constexpr std::string_view TypeName = "Slider";
    float value = 0;
    float minValue = 0;
    float maxValue = 1;
};

} // namespace engine
