// A test's body run in a child process of its own, set up apart from the
// test's process (another user, a mount or pid namespace, accounts bound
// over /etc): what the body returns comes back through a pipe. The set-up
// is made in the child, where nothing it changes reaches the test or the
// machine.
#pragma once

#include <functional>
#include <string>

namespace testsupport {

// Forks; in the child runs `prepare`, which returns "" when the child is set
// up, or why it cannot be here ("SKIP <why>", handed back as the answer,
// `body` not run); then `body`, whose text (or "exception: <what>") is the
// answer. Waits for the child. "the process told nothing" where it ended
// without an answer (a crash, an exit in `body`).
std::string answerFromChild(const std::function<std::string()> &prepare, const std::function<std::string()> &body);

} // namespace testsupport
