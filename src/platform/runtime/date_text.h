// Dates to and from text as the runtime's CStr, CDate and IsDate do it, under
// the regional settings.
#pragma once

#include "platform/runtime/datetime.h"

#include <string>
#include <string_view>

namespace rt {

// Permissive reading: the regional order of day, month and year ("05/02/2024"
// is 5 February under Spanish (Argentina)), with "/", "-", "." or blanks
// between the parts; ISO "yyyy-mm-dd"; month names of the regional language
// or English; two-digit years in 1930..2029; a missing year is the current
// one; an optional time "hh:mm[:ss]" with AM/PM; a time alone is a time on
// day zero. When the regional order gives no valid date the runtime tries
// month before day ("02/13/2024"), and so do we. False when nothing fits.
bool parseDateText(std::string_view text, DateTime &out);

// CStr of a date: the short date, the long time, or both; a serial with no
// day part prints as a time only, one with no time as a date only.
std::string dateToText(DateTime value);

} // namespace rt
