// Everything a run takes from the control: the report file, the slots and
// the per-subreport settings, as the program last set them.
#pragma once

#include "platform/report/data_connector.h"

#include <map>
#include <string>

namespace report {

struct TargetSettings
{
    Logon logon;
    std::string selection;
};

struct RunSettings
{
    std::string reportFile;
    TargetSettings main;
    std::map<std::string, TargetSettings> subreports; // by name in upper case
    std::map<int, std::string> formulas;              // slot: "name = expression"
    std::map<int, std::string> order;                 // slot: "+{t.f}" / "-{t.f}"
    std::map<int, std::string> procedureParameters;   // slot: "@NAME;value;TRUE"
    std::string printDate;                            // "" = today, as dd/mm/yyyy
};

} // namespace report
