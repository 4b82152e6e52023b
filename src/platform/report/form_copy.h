// Report definitions read from a local copy of their file: the voucher
// printing serves its forms from the workstation's cache of them, kept up to
// date with the form each time a voucher chooses it. The engine reads the
// copy; a form mended at its source while a failed print's box waits must
// still be the one Retry reads, not the broken copy made before the mend. So
// whoever serves a copy says how to bring it up to date, and every read of a
// definition from that copy does it first.
#pragma once

#include <functional>
#include <string>

namespace report {

// From now on, each read of a definition from `copy` first runs
// `bringUpToDate` (which refreshes the copy from its source when the two
// differ). A later call for the same copy replaces the earlier one.
void readThroughCopy(const std::string &copy, std::function<void()> bringUpToDate);

// Run by every read of a definition, before the file at `path` is opened:
// brings it up to date when it is a copy named to readThroughCopy.
void bringCopyUpToDate(const std::string &path);

} // namespace report
