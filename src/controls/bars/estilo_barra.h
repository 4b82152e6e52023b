// What the common form styling asks of a command bar: re-read its configured
// palette (`Theme`) and apply a palette (`ApplyColorStyle`). The report
// toolbar does not offer it, so the styling leaves it alone.
#pragma once

#include <cstdint>

namespace bars {

class EstiloDeBarra
{
public:
    virtual ~EstiloDeBarra() = default;
    virtual void SetTheme(std::int16_t valor) = 0;
    virtual void ApplyColorStyle(std::int16_t nStyle) = 0;
};

} // namespace bars
