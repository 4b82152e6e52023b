#include "platform/utility/process_group.h"

#include <QProcess>

#include <csignal>
#include <unistd.h>

namespace platform {

bool startInOwnGroup(QProcess &process, const QString &program, const QStringList &arguments)
{
    // Runs in the child between fork and exec: only async-signal-safe calls.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start(program, arguments, QIODevice::ReadOnly);
    return process.waitForStarted();
}

void killProcessGroup(QProcess &process)
{
    const qint64 pid = process.processId();
    if (pid <= 0 || process.state() == QProcess::NotRunning)
        return;
    ::kill(-static_cast<pid_t>(pid), SIGKILL);
    // SIGKILL cannot be caught, so the child ends at once; collecting it
    // keeps no dead entry behind.
    process.waitForFinished(5000);
}

} // namespace platform
