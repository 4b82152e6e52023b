/*
 * Points the program folder at the fixture's temporary directory and fixes the workstation user,
 * database name and executable name that the form code reads. TearDown restores the program folder
 * and clears both ModGlobal sources; it does not touch USERNAME.
 */
#include "entorno_formularios.h"
#include "qt_application.h"

#include "forms/contexto_formularios.h"
#include "platform/utility/program_folder.h"

#include <QFile>

#include <cstdlib>

QApplication &aplicacion()
{
    return testsupport::qtApplication();
}

void EntornoFormularios::SetUp()
{
    aplicacion();
    // QTemporaryDir creates its folder when constructed and can fail, so the tests stop here when
    // there is no folder.
    ASSERT_TRUE(carpeta_.isValid());
    carpetaAnterior_ = platform::programFolder();
    platform::setProgramFolder(carpeta());
    ::setenv("USERNAME", "juan", 1);
    ModGlobal::setFuenteNombreBase([] { return std::string("empresa"); });
    ModGlobal::setNombreEjecutable("trelvox");
}

void EntornoFormularios::TearDown()
{
    platform::setProgramFolder(carpetaAnterior_);
    ModGlobal::setFuenteNombreBase({});
    ModGlobal::setNombreEjecutable({});
}

void EntornoFormularios::escribirIni(const std::string &contenido)
{
    // Truncate means each call replaces whatever an earlier call wrote.
    QFile archivo(carpeta_.filePath("zo000do.ini"));
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
    archivo.write(contenido.data(), static_cast<qint64>(contenido.size()));
}

QFont fuente(const char *familia, double puntos)
{
    QFont f(familia);
    // The fractional setter keeps sizes such as 12.5 points, which the label font limit tests rely
    // on.
    f.setPointSizeF(puntos);
    return f;
}
