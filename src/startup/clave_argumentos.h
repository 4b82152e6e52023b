// The password given on the command line ("@Password=..."), wiped from the
// process's own argument memory once the arguments have been copied, so that
// it cannot be read from the process list (/proc/<pid>/cmdline, ps) while the
// program runs.
#pragma once

namespace ModGlobal {

// Overwrites with "*" every character of each "@Password" value (letter case
// ignored) in argv[1..argc-1], from the key to the next ";" or the end of the
// command line: the value may run on into the next argument when the command
// line was split at its blanks. The keys and every other value stay.
void OcultaClaveEnArgumentos(int argc, char **argv);

} // namespace ModGlobal
