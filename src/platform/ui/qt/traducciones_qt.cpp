/*
 * Sets Spanish (Argentina) as Qt's default locale even before an application exists. It then loads
 * Qt's qtbase translations into the application once, naming the translator so that a second call
 * finds it and returns true.
 */
#include "platform/ui/qt/traducciones_qt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ui {

bool installSpanishTranslations()
{
    const QLocale espanol(QLocale::Spanish, QLocale::Argentina);
    QLocale::setDefault(espanol);
    auto *app = QCoreApplication::instance();
    if (!app)
        return false;
    // Installed once per application; the translator lives as long as it does.
    if (app->findChild<QTranslator *>(QStringLiteral("traduccionesQt")))
        return true;
    auto *traductor = new QTranslator(app);
    traductor->setObjectName(QStringLiteral("traduccionesQt"));
    if (!traductor->load(espanol, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // The failed translator is deleted, so a later call does not find it and tries again.
        delete traductor;
        return false;
    }
    QCoreApplication::installTranslator(traductor);
    return true;
}

} // namespace ui
