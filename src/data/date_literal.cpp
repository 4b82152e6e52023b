/*
 * Keeps the open connection's kind in an atomic and writes dates for SQL in that kind's form. The
 * kind starts as SQLite and changes only through setProviderKind.
 */
#include "data/date_literal.h"

#include "platform/runtime/datetime.h"

#include <atomic>
#include <cstdio>

namespace data {

namespace {
std::atomic<ProviderKind> gKind{ProviderKind::SQLite};
}

ProviderKind providerKind()
{
    return gKind.load();
}

void setProviderKind(ProviderKind kind)
{
    gKind.store(kind);
}

std::string sqlDateText(const rt::DateTime &value)
{
    const rt::DateParts p = value.parts();
    // Exactly midnight counts as no time, so 2024-03-05 00:00:00 is written as the date alone.
    const bool hasTime = p.hour != 0 || p.minute != 0 || p.second != 0;
    const char *dateFormat = providerKind() == ProviderKind::SqlServer ? "%04d%02d%02d" : "%04d-%02d-%02d";
    char buffer[40];
    // n is the date's length, so the time goes straight after it: 20240305 then " 14:30:00".
    int n = std::snprintf(buffer, sizeof buffer, dateFormat, p.year, p.month, p.day);
    if (hasTime)
        std::snprintf(buffer + n, sizeof buffer - static_cast<std::size_t>(n), " %02d:%02d:%02d", p.hour, p.minute,
                      p.second);
    return buffer;
}

std::string sqlDateLiteral(const rt::DateTime &value)
{
    return "'" + sqlDateText(value) + "'";
}

} // namespace data
