// The login window's registration of a connection ("Registrar", and
// "Conectar" on a workstation without "BASES.TXT"), the program "ODBC.exe"
// it starts, the desktop shortcut and the command runner.
#include "entorno_acceso.h"

#include "data/db_dll.h"
#include "data/login_values.h"
#include "forms/acceso_directo.h"
#include "forms/frm_acceso.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/strings.h"
#include "platform/utility/dll_funciones.h"
#include "startup/alta_pendiente.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace fs = std::filesystem;

namespace {

class RegistrarAcceso : public EntornoAcceso
{
protected:
    static std::string t(const QLineEdit *caja) { return caja->text().toStdString(); }
    static std::string guardada(const std::string &clave) { return Dll_Funciones().CodificaClave(clave); }
    static std::string mayusculas(const std::string &texto) { return rt::UCase(texto); }
};

// The arguments of a desktop entry's Exec value, read back by the rules of
// the desktop entry format: string escapes first, then the quoting rules,
// then "%%" as a literal percent sign.
std::vector<std::string> argumentosExec(const std::string &valor)
{
    std::string v;
    for (std::size_t i = 0; i < valor.size(); ++i) {
        if (valor[i] == '\\' && i + 1 < valor.size()) {
            const char c = valor[++i];
            v += c == 's' ? ' ' : c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
            continue;
        }
        v += valor[i];
    }
    std::vector<std::string> argumentos;
    std::string actual;
    bool entreComillas = false;
    bool hay = false;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const char c = v[i];
        if (entreComillas) {
            if (c == '\\' && i + 1 < v.size() && std::string("\"`$\\").find(v[i + 1]) != std::string::npos)
                actual += v[++i];
            else if (c == '"')
                entreComillas = false;
            else
                actual += c;
        } else if (c == ' ') {
            if (hay)
                argumentos.push_back(actual);
            actual.clear();
            hay = false;
        } else if (c == '"') {
            entreComillas = true;
            hay = true;
        } else {
            // Outside quotes only plain characters are allowed.
            EXPECT_EQ(std::string(" \t\n\"'\\><~|&;$*?#()`").find(c), std::string::npos) << valor;
            actual += c;
            hay = true;
        }
    }
    EXPECT_FALSE(entreComillas) << valor;
    if (hay)
        argumentos.push_back(actual);
    for (std::string &a : argumentos)
        a = rt::Replace(a, "%%", "%");
    return argumentos;
}

std::string valorDe(const std::string &archivo, const std::string &clave)
{
    std::size_t pos = archivo.find("\n" + clave + "=");
    if (pos == std::string::npos)
        return {};
    pos += clave.size() + 2;
    return archivo.substr(pos, archivo.find('\n', pos) - pos);
}

} // namespace

TEST_F(RegistrarAcceso, ARegisteredKeyIsNotRegisteredTwice)
{
    escribirBases("GESTION / SRV01,Gestion,Gestion,P,srv01\r\n");
    const std::string antes = leerBases();
    dialogos->answer(vb::OK);
    frmAcceso f;
    f.TxtDbName->setText("gestion");
    f.TxtServidor->setText("srv01:9999");
    f.CmdRegistrar->click();
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->last().prompt, "La conexion que intenta registrar ya existe ");
    EXPECT_EQ(dialogos->last().title, "Atencion");
    EXPECT_EQ(dialogos->last().icon(), vb::Information);
    EXPECT_EQ(leerBases(), antes);
}

TEST_F(RegistrarAcceso, AReachableConnectionIsAppendedAndShown)
{
    const fs::path servidor = carpetaConBase("gestion");
    const std::string textoServidor = "sqlite:" + servidor.string();
    const std::string clave = "GESTION / " + mayusculas(textoServidor);
    // With a stale open flag the test connection fails on closing the closed
    // connection, and the data-access object's own open registers it.
    for (bool banderaVieja : {false, true}) {
        fs::remove(carpeta() / "BASES.TXT");
        DB_Dll::releaseShared();
        DB_Dll &db = DB_Dll::shared();
        db.gOpenFlag = banderaVieja;
        frmAcceso f;
        f.TxtDbName->setText(" gestion ");
        f.TxtServidor->setText(QString::fromStdString(textoServidor + " "));
        f.TxtPuerto->setText("");
        f.CmdRegistrar->click();

        EXPECT_TRUE(dialogos->shown().empty()) << dialogos->last().prompt;
        EXPECT_EQ(leerBases(), clave + ",gestion,gestion," + guardada("gestion") + "," + textoServidor + "\r\n");
        // The list is read again and its first entry shown; the embedded
        // server's folder is not taken for a port.
        ASSERT_EQ(f.lstBases->count(), 1);
        EXPECT_EQ(f.lstBases->item(0)->text().toStdString(), clave);
        EXPECT_EQ(t(f.TxtServidor), textoServidor);
        EXPECT_EQ(t(f.TxtDbName), "gestion");
        EXPECT_EQ(t(f.TxtPuerto), "1433");
        EXPECT_EQ(t(f.TxtUserPassword), "");
        // The shared connection is left closed, and its flag says so.
        EXPECT_EQ(db.gCnn.state(), adodb::ObjectState::Closed);
        EXPECT_FALSE(db.gOpenFlag);
    }
}

TEST_F(RegistrarAcceso, AnUnreachableConnectionIsReportedAndNotAppended)
{
    const fs::path vacia = carpeta() / "vacia";
    fs::create_directories(vacia);
    const std::string textoServidor = "sqlite:" + vacia.string();
    dialogos->answerFor("Error de Conexion", vb::No).answerFor("AVISO AL OPERADOR", vb::OK);
    frmAcceso f;
    f.TxtDbName->setText("nada");
    f.TxtServidor->setText(QString::fromStdString(textoServidor));
    f.CmdRegistrar->click();

    ASSERT_FALSE(dialogos->shown().empty());
    EXPECT_EQ(dialogos->last().prompt, "NO SE PUDO CONECTAR AL SERVIDOR " + textoServidor +
                                           " VERIFIQUE EL NOMBRE DE USUARIO Y PASSWORD INGRESADO");
    EXPECT_EQ(dialogos->last().title, "AVISO AL OPERADOR");
    EXPECT_EQ(dialogos->last().icon(), vb::Information);
    EXPECT_FALSE(fs::exists(carpeta() / "BASES.TXT"));
    EXPECT_FALSE(DB_Dll::shared().gOpenFlag);
    EXPECT_TRUE(dialogos->allAnswersUsed());
}

TEST_F(RegistrarAcceso, AnUnreadablePortSkipsToTheEndWithTheServerMessage)
{
    const fs::path servidor = carpetaConBase("gestion");
    escribirBases("OTRA / S,Otra,Otra,P,s\r\n");
    dialogos->answer(vb::OK);
    frmAcceso f;
    f.TxtDbName->setText("gestion");
    f.TxtServidor->setText(QString::fromStdString("sqlite:" + servidor.string()));
    f.TxtPuerto->setText("abc");
    f.CmdRegistrar->click();
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->last().prompt.rfind("SQL Server start failed.  \rSQL-DMO error:   13 ", 0), 0u)
        << dialogos->last().prompt;
    EXPECT_EQ(dialogos->last().buttons(), vb::OKOnly);
    EXPECT_EQ(leerBases(), "OTRA / S,Otra,Otra,P,s\r\n");
    // The end of the registration still ran: the list shows its first entry.
    EXPECT_EQ(t(f.TxtDbName), "Otra");
}

TEST_F(RegistrarAcceso, ConectarWithoutTheFileRegistersTheConnectionOnceTheUserIsAccepted)
{
    const fs::path servidor = carpetaConBase("gestion");
    frmAcceso f;
    f.show();
    f.TxtDbName->setText("gestion");
    f.TxtServidor->setText(QString::fromStdString("sqlite:" + servidor.string()));
    f.TxtUserId->setText("juan");
    f.TxtUserPassword->setText("pw");
    f.bcAceptar->click();
    EXPECT_TRUE(f.Aceptar());
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(data::loginValues().gUsuarioLogeado, "juan");
    EXPECT_EQ(data::loginValues().gPasswordLogeado, "pw");
    // Tested, not yet written: the user has not been checked. The boxes keep
    // what was typed, for the caller that reads them.
    EXPECT_FALSE(fs::exists(carpeta() / "BASES.TXT"));
    EXPECT_EQ(t(f.TxtUserId), "juan");
    EXPECT_EQ(t(f.TxtUserPassword), "pw");
    LBM_Common::EscribirAltaPendiente();
    const std::string bases = leerBases();
    EXPECT_EQ(std::count(bases.begin(), bases.end(), '\n'), 1);
    EXPECT_EQ(bases.rfind("GESTION / SQLITE:", 0), 0u) << bases;
    LBM_Common::EscribirAltaPendiente();
    EXPECT_EQ(leerBases(), bases);
}

TEST_F(RegistrarAcceso, OdbcExeGetsTheConnectionAsOneArgument)
{
    const fs::path servidor = carpetaConBase("gestion");
    const fs::path salida = carpeta() / "odbc.txt";
    escribirGuion(carpeta() / "odbc.EXE", salida);
    DB_Dll::shared().gDBName = "empresa";
    frmAcceso f;
    f.TxtDbName->setText("gestion");
    const std::string textoServidor = "sqlite:" + servidor.string();
    f.TxtServidor->setText(QString::fromStdString(textoServidor));
    f.CmdRegistrar->click();
    ASSERT_TRUE(esperarArchivo(salida));
    EXPECT_EQ(leer(salida), "1\nServer=" + textoServidor + ";DB=empresa;\n");
}

TEST_F(RegistrarAcceso, TheShortcutStartsTheProgramWithTheConnectionAndNoPassword)
{
    dialogos->answer(vb::OK).answer(vb::OK);
    frmAcceso f;
    f.TxtServidor->setText("S");
    f.TxtDbName->setText("D");
    f.TxtUserId->setText("U");
    f.TxtUserPassword->setText("secreto");
    f.CmdLineaComando->click();

    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->last().prompt, "Acceso directo creado correctamente en el escritorio.");
    EXPECT_EQ(dialogos->last().title, "Acceso Directo");
    EXPECT_EQ(dialogos->last().icon(), vb::Information);

    const fs::path archivo = escritorio() / "trelvox.desktop";
    ASSERT_TRUE(fs::exists(archivo));
    const std::string contenido = leer(archivo);
    EXPECT_EQ(contenido.find("secreto"), std::string::npos);
    const std::vector<std::string> argumentos = argumentosExec(valorDe(contenido, "Exec"));
    ASSERT_EQ(argumentos.size(), 2u) << contenido;
    EXPECT_EQ(argumentos[0],
              (carpeta() / QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString()).string());
    EXPECT_EQ(argumentos[1], " ; @server=S; @dbname=D; @usuario=U; @Password=; @ParametroAdicional=; talvex@ ; "
                             "@UsuarioLogeado = ; @Caja=;");

    // A second time it only says so, and the first file stays.
    f.TxtServidor->setText("OTRO");
    f.CmdLineaComando->click();
    EXPECT_EQ(dialogos->last().prompt, "El acceso directo ya existe.");
    EXPECT_EQ(dialogos->last().title, "Acceso Directo");
    EXPECT_EQ(leer(archivo), contenido);
}

TEST_F(RegistrarAcceso, NoTypedCharacterLeavesTheShortcutsArgument)
{
    const char *servidores[] = {
        "x\"; touch /tmp/p; \"", "$(id)", "`id`", "a\\b\\\\c", "50% %f %u", "tab\there", " lead", "'q' ; |&<>~*?#()",
    };
    for (const char *servidor : servidores) {
        const std::string argumento = AccesoDirecto::Argumentos(servidor, "D", "U");
        const std::string contenido = AccesoDirecto::Contenido("trelvox", "/opt/mi programa/trelvox", argumento);
        const std::vector<std::string> argumentos = argumentosExec(valorDe(contenido, "Exec"));
        ASSERT_EQ(argumentos.size(), 2u) << servidor;
        EXPECT_EQ(argumentos[0], "/opt/mi programa/trelvox");
        EXPECT_EQ(argumentos[1], argumento) << servidor;
    }
}

TEST_F(RegistrarAcceso, EjecutarCmdRegDBWaitsForTheCommandAndReportsOneThatCannotStart)
{
    const fs::path creado = carpeta() / "con blanco.txt";
    std::string error;
    EXPECT_TRUE(ControlAcceso::EjecutarCmdRegDB("touch \"" + creado.string() + "\"", error));
    EXPECT_TRUE(fs::exists(creado)); // it has ended when the call returns
    EXPECT_EQ(error, "");

    EXPECT_FALSE(ControlAcceso::EjecutarCmdRegDB((carpeta() / "no-existe").string(), error));
    EXPECT_EQ(error, "Error al ejecutar el comando");
    error.clear();
    EXPECT_FALSE(ControlAcceso::EjecutarCmdRegDB("", error));
    EXPECT_EQ(error, "Error al ejecutar el comando");
}
