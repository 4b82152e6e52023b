// A small rendered report for the output tests, built by hand so that each
// format can be checked line by line: two groups on two pages, amounts with
// more decimals than shown, a date with a time, and texts that need escaping
// ("Atención ñ", "Pago <a&b> {x}").
#pragma once

#include "platform/report/rendered_document.h"

namespace report::test {

RenderedDocument smallDocument();

} // namespace report::test
