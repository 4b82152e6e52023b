// frm_RT_Crystal2: the report window. It is created on first reference and
// stays until the program ends, so its control keeps every setting of
// earlier runs.
#pragma once

#include "platform/report/report_control.h"

class frm_RT_Crystal2
{
public:
    static frm_RT_Crystal2 &instance();
    // Drops the window; the next reference creates a fresh one (program end, tests).
    static void unload();

    report::ReportControl CrystalReport1;
};
