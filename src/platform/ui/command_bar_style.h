// CommandBarStyle: what the common form look asks of a command bar. Writing
// Theme makes the bar re-read its own configured palette; ApplyColorStyle
// applies a palette number (1 to 5, anything else 2) and lays the bar out
// again. A widget that offers this counts as a command bar ("UtilKorvel")
// for the form look; the report toolbar does not offer it and is left alone.
#pragma once

#include <cstdint>

namespace ui {

class CommandBarStyle
{
public:
    virtual ~CommandBarStyle() = default;
    virtual void SetTheme(std::int16_t valor) = 0;
    virtual void ApplyColorStyle(std::int16_t nStyle) = 0;
};

} // namespace ui
