// A child program started in a process group of its own, so that it can be
// ended together with whatever it started, without touching any other
// process of the machine (never by name). The group's id is the child's own
// process id.
#pragma once

#include <QStringList>

class QProcess;

namespace platform {

// Starts `program` with `arguments` as they are (an argument vector, no
// shell) in a new process group. False when it could not be started; the
// process's errorString() says why.
bool startInOwnGroup(QProcess &process, const QString &program, const QStringList &arguments);

// Sends SIGKILL to the child's process group and collects the child once it
// has ended. Nothing happens when the child is not running.
void killProcessGroup(QProcess &process);

} // namespace platform
