/*
 * Builds a desktop entry that starts this program with a connection on its command line, and
 * writes it to the desktop folder. Contenido quotes the executable and the argument text for the
 * Exec key, then escapes the whole value as a string. Crear runs each step through a StepRunner
 * whose handler shows the error and answers Ignore. Its order is: find the desktop folder, derive
 * the file name from the trimmed title, build the executable path, check for an existing entry,
 * and only then write the file and mark it executable.
 */
#include "forms/acceso_directo.h"

#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/errors/step_runner.h"
#include "platform/runtime/strings.h"
#include "platform/ui/dialog_service.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace AccesoDirecto {

namespace {

// The title the platform reports for the program, else its executable's name.
std::string tituloPrograma()
{
    std::string titulo = QCoreApplication::applicationName().toStdString();
    // The blank test trims, but the untrimmed title is returned; callers trim it themselves.
    if (rt::Trim(titulo).empty())
        titulo = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toStdString();
    return titulo;
}

std::string nombreEjecutable()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString();
}

} // namespace

std::string Argumentos(const std::string &servidor, const std::string &base, const std::string &usuario)
{
    return " ; @server=" + servidor + "; @dbname=" + base + "; @usuario=" + usuario +
           "; @Password=; @ParametroAdicional=; talvex@ ; @UsuarioLogeado = ; @Caja=;";
}

std::string ArgumentoExec(const std::string &argumento)
{
    std::string salida = "\"";
    for (char c : argumento) {
        // '%' starts a field code in an Exec value, so a literal one is doubled and nothing else
        // is added.
        if (c == '%') {
            salida += "%%";
            continue;
        }
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            salida += '\\';
        salida += c;
    }
    return salida + "\"";
}

std::string ValorCadena(const std::string &valor)
{
    std::string salida;
    for (std::size_t i = 0; i < valor.size(); ++i) {
        const char c = valor[i];
        switch (c) {
        case '\\':
            salida += "\\\\";
            break;
        case '\n':
            salida += "\\n";
            break;
        case '\r':
            salida += "\\r";
            break;
        case '\t':
            salida += "\\t";
            break;
        case ' ':
            // Only a leading blank is written as \s, because readers drop leading blanks of a
            // value. For example, " a b" becomes "\sa b".
            salida += i == 0 ? "\\s" : " ";
            break;
        default:
            salida += c;
            break;
        }
    }
    return salida;
}

std::string Contenido(const std::string &nombre, const std::string &ejecutable, const std::string &argumentos)
{
    // The quoting comes first and the string escaping second, so the backslashes it adds are
    // doubled. For example, a"b becomes "a\"b" and then "a\\"b" in the file.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Version=1.0\n"
           "Name=" +
           ValorCadena(nombre) + "\n" +
           "Exec=" + ValorCadena(ArgumentoExec(ejecutable) + " " + ArgumentoExec(argumentos)) + "\n" +
           "Terminal=false\n";
}

void Crear(const std::string &servidor, const std::string &base, const std::string &usuario)
{
    // Because the handler answers Ignore, a failed step leaves its variable at its default, and
    // the next steps run with that value.
    rt::StepRunner paso([](const rt::Error &e) {
        ui::dialogs().msgBox("Se ha producido un error: " + e.description(), vb::Critical, "Error");
        return vb::Ignore;
    });
    QString escritorio;
    QString archivo;
    std::string destino;
    std::string argumentos;
    paso([&] {
        escritorio = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        // mkpath also creates the folder when it is missing; an empty location means the platform
        // reports none.
        if (escritorio.isEmpty() || !QDir().mkpath(escritorio))
            throw rt::Error(76, "Path not found", "trelvox");
    });
    paso([&] { archivo = escritorio + "/" + QString::fromStdString(rt::Trim(tituloPrograma())) + ".desktop"; });
    paso([&] { destino = Dll_Funciones().BarraFinal(platform::programFolder()) + nombreEjecutable(); });
    bool existe = false;
    paso([&] { existe = !archivo.isEmpty() && QFileInfo::exists(archivo); });
    if (existe) {
        ui::dialogs().msgBox("El acceso directo ya existe.", vb::Information, "Acceso Directo");
        return;
    }
    paso([&] { argumentos = Argumentos(servidor, base, usuario); });
    paso([&] {
        QFile salida(archivo);
        // NewOnly fails if the file appeared after the existence check, so an entry is never
        // overwritten.
        if (!salida.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw rt::Error(75, "Path/File access error", "trelvox");
        const std::string texto = Contenido(rt::Trim(tituloPrograma()), destino, argumentos);
        // A short write counts as a device error, just like a failed one.
        if (salida.write(texto.data(), static_cast<qint64>(texto.size())) != static_cast<qint64>(texto.size()))
            throw rt::Error(57, "Device I/O error", "trelvox");
        salida.close();
        // Desktops start only entries that are marked executable.
        salida.setPermissions(salida.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    });
    ui::dialogs().msgBox("Acceso directo creado correctamente en el escritorio.", vb::Information, "Acceso Directo");
}

} // namespace AccesoDirecto
