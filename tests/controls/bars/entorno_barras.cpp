/*
 * Builds the shared setting for the bar tests. An Entorno saves five environment variables, pins
 * the user, computer and database ones, clears the engine's command line and points the program
 * folder at its own QTemporaryDir; its destructor puts the variables back as saved. The file
 * helpers write text and PNGs under that folder, creating parent folders as needed. utilKorvel and
 * tbarRep build engines of the two policies through preparar, so every test gets the same scale
 * and text metrics whatever fonts the machine has.
 */
#include "entorno_barras.h"
#include "qt_application.h"

#include "controls/bars/medidor_texto.h"
#include "controls/bars/mod_util_korvel_bar.h"
#include "platform/utility/program_folder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>

#include <cstdlib>

namespace bars::prueba {

void asegurarAplicacion()
{
    testsupport::qtApplication();
}

namespace {
const char *const kVariables[] = {"USERNAME", "COMPUTERNAME", "QDX_DBNAME", "GDBNAME", "DBNAME"};
}

Entorno::Entorno()
{
    for (const char *v : kVariables) {
        const char *actual = std::getenv(v);
        // Each saved value gets a leading "=" so that a variable set to the empty string ("=") can
        // be told apart from one that was unset (stored as empty), which the destructor unsets.
        guardadas_.emplace_back(v, actual ? std::string("=") + actual : std::string());
    }
    setenv("USERNAME", "operador", 1);
    setenv("COMPUTERNAME", "CAJA1", 1);
    setenv("DBNAME", "base1", 1);
    unsetenv("QDX_DBNAME");
    unsetenv("GDBNAME");
    ModUtilKorvelBar::setLineaComandos("");
    platform::setProgramFolder(carpeta());
}

Entorno::~Entorno()
{
    for (const auto &[nombre, valor] : guardadas_) {
        if (valor.empty())
            unsetenv(nombre.c_str());
        else
            setenv(nombre.c_str(), valor.substr(1).c_str(), 1);
    }
    // This runs in the destructor body, before dir_ is destroyed, so the program folder is cleared
    // while the temporary folder still exists.
    platform::setProgramFolder("");
}

std::string Entorno::carpeta() const
{
    return dir_.path().toStdString();
}

void Entorno::escribir(const std::string &relativa, const std::string &texto)
{
    const QString ruta = dir_.filePath(QString::fromStdString(relativa));
    // Creates any missing parent folders first, so a relative path such as "sub/a.txt" can be
    // written into an empty folder.
    QDir().mkpath(QFileInfo(ruta).path());
    QFile f(ruta);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(texto.data(), static_cast<qint64>(texto.size()));
}

void Entorno::escribirIni(const std::string &texto)
{
    // Writes the ini file at the root of the temporary program folder, replacing any earlier
    // contents.
    escribir("zo000do.ini", texto);
}

void Entorno::crearCarpeta(const std::string &relativa)
{
    QDir().mkpath(dir_.filePath(QString::fromStdString(relativa)));
}

void Entorno::crearPng(const std::string &relativa, int ancho, int alto, unsigned rgb)
{
    const QString ruta = dir_.filePath(QString::fromStdString(relativa));
    // Parent folders are created here too, because QImage::save does not create them.
    QDir().mkpath(QFileInfo(ruta).path());
    QImage im(ancho, alto, QImage::Format_RGB32);
    im.fill(QColor::fromRgb(rgb));
    im.save(ruta, "PNG");
}

namespace {
std::unique_ptr<MotorBarra> preparar(std::unique_ptr<MotorBarra> m)
{
    // The fixed scale and fixed text measurer make every twip position in the tests exact and
    // independent of screen and fonts.
    m->setTwipsPorPixel(15.0);
    m->setMedidor(std::make_shared<MedidorFijo>(120.0f, 300.0f));
    return m;
}
} // namespace

std::unique_ptr<MotorBarra> utilKorvel()
{
    return preparar(std::make_unique<MotorBarra>(PoliticaBarra::utilKorvel()));
}

std::unique_ptr<MotorBarra> tbarRep()
{
    return preparar(std::make_unique<MotorBarra>(PoliticaBarra::tbarRep()));
}

} // namespace bars::prueba
