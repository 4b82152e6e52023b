// A statement can run for seconds on a large ledger, and it runs on the
// user-interface thread, as the program always ran them. While it runs, the
// provider calls the installed pulse about ten times a second, so that the
// program can repaint its notice and wait windows (their texts, percentages
// and animation) instead of leaving them blank until the statement ends.
// The pulse must not touch the connection that is running the statement.
#pragma once

#include <functional>

namespace adodb {

// Installs the pulse; an empty one turns it off.
void setStatementPulse(std::function<void()> pulse);

// Called by the providers while a statement runs: runs the pulse when the
// last run is a tenth of a second old or more, never inside itself.
void statementPulse();

} // namespace adodb
