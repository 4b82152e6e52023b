/*
 * Returns the application already running, if there is one, or else makes one once; argc and argv
 * are static because QApplication keeps using them for as long as it lives.
 */
#include "qt_application.h"

#include <QApplication>

namespace testsupport {

QApplication &qtApplication()
{
    if (auto *existing = qobject_cast<QApplication *>(QCoreApplication::instance()))
        return *existing;
    static int argc = 1;
    static char name[] = "trelvox-test";
    static char *argv[] = {name, nullptr};
    static QApplication *instance = new QApplication(argc, argv);
    return *instance;
}

} // namespace testsupport
