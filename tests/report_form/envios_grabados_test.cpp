// Random sendings of a fixed seed through the three ways a mail leaves the
// program: the send window typed by real keys and sent with F2 (or left with
// Esc), the automatic mailing of a voucher (by its kind's definition or
// forced, confirmed at the shown window or not), and a report mailed by the
// report driver. Each goes to the local SMTP test server; the mail read back
// (envelope, headers that matter, body, attachments by name and bytes), the
// rows of the sending log and the boxes shown are kept, with what
// legitimately varies (temporary folders, the export folder's date and
// time, a report file's hhnnss name, a PDF's creation stamp) put in words.
// What comes out is compared with the stored record
// (golden/envios_grabados.txt), made on the sending as it was before the
// window kept one sending value; TRELVOX_UPDATE_GOLDEN=1 rewrites it, to be
// reviewed in the change like any other. The cases run one after the other
// on one window object, so what one leaves (the automatic box, the last
// message) reaches the next as it does in a run of the program.
#include "salida_mail_fixture.h"
#include "waiting.h"

#include "correo_leido.h"
#include "impresion_grabada.h"
#include "keyboard_table.h"
#include "platform/mail/smtp_fixture.h"

#include "platform/errors/msgbox_codes.h"
#include "platform/report/destino_impresion.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/format.h"
#include "sending/frm_enviar.h"

#include <QApplication>
#include <QByteArray>
#include <QJsonArray>
#include <QKeySequence>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using envios::FrmEnviar;
using sendingtest::Sorteo;
using namespace testsupport;

constexpr const char *Direcciones[] = {"a@x.test", "b@x.test", "cliente.uno@x.test", "c.nandu@x.test"};
constexpr const char *Remitentes[] = {"yo@x.test", "respuestas@x.test", "Ventas", ""};
constexpr const char *Palabras[] = {"informe", "acido", "senal", "Nandu", "resumen", "Mayo",
                                    "cuenta",  "EPICO", "plazo", "arbol", "pago",    "credito"};
constexpr const char *Tipos[] = {"FC", "NC", "CB", "PG"};
constexpr const char *Formatos[] = {"", "PDF", "RTF", "HTML", "RPT"};

std::string frase(Sorteo &s, std::size_t desde, std::size_t palabras)
{
    std::string texto;
    for (std::size_t i = 0, n = desde + s.hasta(palabras); i < n; ++i)
        texto += (i ? " " : "") + std::string(s.uno(Palabras));
    return texto;
}

std::string direcciones(Sorteo &s)
{
    std::string para;
    for (std::size_t i = 0, n = 1 + s.hasta(2); i < n; ++i)
        para += (i ? ";" : "") + std::string(s.uno(Direcciones));
    return para;
}

class EnviosGrabados : public sendingtest::SalidaMailServidor
{
protected:
    void SetUp() override
    {
        SalidaMailServidor::SetUp();
        envios::setImpresionComprobante(std::make_unique<sendingtest::ImpresionGrabada>(impresiones_));
        envios::setDatosComprobante(std::make_unique<sendingtest::DatosGrabados>(datos_));
        envios::setDatosRecibo(std::make_unique<sendingtest::DatosGrabados>(datos_));
        principal().exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('C1', 'Cliente Uno')");
        principal().exec(
            "INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, FECHA, TC, SUCURSAL, "
            "NUMERO, LETRA, CUENTA, [DEBE-HABER], IMPORTE, LIVA_Ret_Perc) VALUES (1, 1, 1, 1, '2024-01-05', "
            "'PG', '0001', '00000012', 'A', 'C1', 'D', 100, 5)");
        cuentaLocal(mailtest::User, mailtest::Password, mailtest::SmtpServer::instance().plain());
        dialogs_->alwaysAnswerFor("", vb::OK);
    }
    void TearDown() override
    {
        envios::setImpresionComprobante(nullptr);
        envios::setDatosComprobante(nullptr);
        envios::setDatosRecibo(nullptr);
        KorvelPrint2::DestinoImpresion::instance().Destino = 0;
        SalidaMailServidor::TearDown();
    }

    // The person at the shown window: the keys, then F2 or Esc; `que` says
    // what was done, for the record.
    static std::vector<KeyboardEvent> teclas(Sorteo &s, bool conAdjunto, const std::string &carpeta, int caso,
                                             std::string &que)
    {
        std::vector<KeyboardEvent> e;
        if (s.hasta(2) == 0) {
            e.push_back(click("txtfields(0)"));
            e.push_back(key(Qt::Key_A, Qt::ControlModifier));
            e.push_back(type(QString::fromStdString(s.uno(Remitentes))));
        }
        if (s.hasta(3) != 0) {
            e.push_back(click("txtfields(1)"));
            e.push_back(key(Qt::Key_A, Qt::ControlModifier));
            e.push_back(type(QString::fromStdString(direcciones(s))));
        }
        if (s.hasta(3) != 0) {
            e.push_back(click("txtfields(2)"));
            e.push_back(key(Qt::Key_End));
            e.push_back(type(QString::fromStdString(" " + frase(s, 1, 3))));
        }
        if (s.hasta(2) == 0) {
            e.push_back(click("txtfields(3)"));
            e.push_back(key(Qt::Key_End, Qt::ControlModifier));
            e.push_back(type(QString::fromStdString(frase(s, 1, 4))));
            e.push_back(key(Qt::Key_Return));
            e.push_back(type(QString::fromStdString(frase(s, 1, 4))));
        }
        if (conAdjunto) {
            const std::string nombre = carpeta + "anexo" + std::to_string(caso) + ".txt";
            std::ofstream(nombre, std::ios::binary) << "anexo " << caso << " " << frase(s, 1, 3);
            e.push_back(click("txtAttach"));
            e.push_back(key(Qt::Key_End));
            e.push_back(type(QString::fromStdString((s.hasta(2) ? ";" : "") + nombre)));
        }
        if (s.hasta(3) == 0)
            e.push_back(click("ChkAutomatico"));
        e.push_back(key(s.hasta(8) == 0 ? Qt::Key_Escape : Qt::Key_F2));
        for (const KeyboardEvent &k : e)
            que += " " +
                   (k.text.isEmpty() ? QKeySequence(int(k.key) | int(k.modifiers)).toString() : k.text).toStdString();
        return e;
    }
    // (a) The user opens the window, types and sends.
    void porLaVentana(Sorteo &s, int caso, std::ostream &out)
    {
        FrmEnviar &f = FrmEnviar::instancia();
        f.Unload();
        QApplication::processEvents();
        std::string que;
        const auto eventos = teclas(s, s.hasta(2) == 0, temporal(), caso, que);
        out << "ventana\n  teclas:" << que << "\n";
        QWidget &v = f.ventana();
        v.show();
        v.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&v, testsupport::PatienceMs));
        play(v, eventos);
        QApplication::processEvents();
    }

    // (b) The automatic mailing of a voucher.
    void automatico(Sorteo &s, int caso, std::ostream &out)
    {
        principal().exec("DELETE FROM v_ma_email");
        principal().exec("DELETE FROM MA_CONTACTOS");
        std::string tc = s.uno(Tipos);
        bool forzar = s.hasta(4) == 0, pantalla = false;
        const std::string sinConfirmacion = s.hasta(2) == 0 ? "1" : "0";
        if (!forzar)
            principal().exec(
                "INSERT INTO v_ma_email (codigoactivador, baja, SinConfirmacion, De, Para, Asunto, mensaje) "
                "VALUES ('" +
                tc + "', 0, " + sinConfirmacion + ", '" + s.uno(Remitentes) + "', '" + s.uno(Direcciones) +
                "', 'Comprobante ', '" + frase(s, 1, 5) + "')");
        for (std::size_t i = 0, n = s.hasta(3); i < n; ++i)
            principal().exec("INSERT INTO MA_CONTACTOS (Nombre_y_Apellido, email, CuentaRel, MAILPGCB, MAILOT, "
                             "MAILOC) VALUES ('x', '" +
                             std::string(s.uno(Direcciones)) + "', 'C1', 1, 1, 1)");
        std::string fijo = s.hasta(3) == 0 ? direcciones(s) : std::string();
        std::string cuenta = s.hasta(5) == 0 ? std::string() : std::string("C1");
        poner("eMail_formatoadjunto", s.uno(Formatos));
        std::string que;
        if (forzar || sinConfirmacion == "0")
            alMostrar(teclas(s, false, temporal(), caso, que));
        out << "automatico " << tc << " forzado " << forzar << " sin confirmacion " << sinConfirmacion << " fijo ["
            << fijo << "] cuenta [" << cuenta << "]\n  teclas si se muestra:" << que << "\n";
        rt::Variant id = std::string("000100000012A");
        FrmEnviar::instancia().VerificaeMail(cuenta, tc, id, pantalla, forzar, fijo);
        out << "  queda: cuenta [" << cuenta << "] tc [" << tc << "]\n";
    }

    // (c) A report mailed by the report driver.
    void reporte(Sorteo &s, int caso, std::ostream &out)
    {
        const std::string programa = "TRELVOX";
        poner("EMAIL_PARA" + programa, s.hasta(2) ? direcciones(s) : std::string());
        poner("EMAIL_ASUNTO" + programa, s.hasta(2) ? frase(s, 1, 3) : std::string());
        poner("EMAIL_MENSAJE" + programa, "", s.hasta(2) ? frase(s, 1, 5) : std::string());
        poner("eMail_formatoadjunto", s.uno(Formatos));
        std::string que;
        alMostrar(teclas(s, s.hasta(3) == 0, temporal(), caso, que));
        out << "reporte\n  teclas si se muestra:" << que << "\n";
        imprimir(s.hasta(2) ? "Mayor de cuentas" : "");
    }

    // A setting written afresh.
    void poner(const std::string &clave, const std::string &valor, const std::string &aux = {})
    {
        principal().exec("DELETE FROM TA_CONFIGURACION WHERE CLAVE = '" + clave + "'");
        if (!valor.empty() || !aux.empty())
            ajuste(clave, valor, aux);
    }

    // The log's rows since the last call.
    std::string filas()
    {
        const std::string leidas = sendingtest::filasLeidas(principal().rows(sendingtest::ConsultaRegistro));
        principal().exec("DELETE FROM v_ma_emailmov");
        return leidas;
    }
    // What varies from one run to the next, put in words.
    std::string normal(std::string texto) const
    {
        texto = sendingtest::reemplazar(texto, temporal(), "<temp>/");
        texto = std::regex_replace(texto, std::regex("E-MAILS/ENVIOS/[^/]*/[^/]*/"), "E-MAILS/ENVIOS/<fecha>/<hora>/");
        texto = std::regex_replace(texto, std::regex("/CreationDate \\(D:[0-9]+\\)"), "/CreationDate (D:<ahora>)");
        texto = std::regex_replace(texto, std::regex("(^|[/ \\[])[0-9]{6}\\.(PDF|RTF|HTML?|XLS|RPT|pdf|rpt)"),
                                   "$1<hhnnss>.$2");
        // A report prints the day it was printed on: in the text formats as
        // written, in a PDF inside its deflated page streams.
        texto = sendingtest::reemplazar(texto, rt::formatDate(rt::DateTime::today(), "dd/mm/yyyy"), "<hoy>");
        return pdfLegible(texto);
    }

    // Each deflated stream of a PDF put inflated, its printed dates (a text of
    // ten glyphs, the third and the sixth alike: dd/mm/yyyy) in words, and
    // what moves with the streams' sizes (their lengths, the offsets of the
    // cross-reference table) left out.
    static std::string pdfLegible(const std::string &texto)
    {
        static const std::regex comprimido("/FlateDecode( /Length1 [0-9]+)? /Length [0-9]+ >>\nstream\n");
        std::string salida;
        std::size_t desde = 0;
        for (std::sregex_iterator it(texto.begin(), texto.end(), comprimido), fin; it != fin; ++it) {
            const std::size_t inicio = std::size_t(it->position() + it->length());
            const std::size_t cierre = texto.find("\nendstream", inicio);
            if (cierre == std::string::npos)
                break;
            QByteArray datos("\x00\x10\x00\x00", 4);
            datos.append(texto.data() + inicio, qsizetype(cierre - inicio));
            const QByteArray inflado = qUncompress(datos);
            salida += texto.substr(desde, std::size_t(it->position()) - desde);
            salida += "/FlateDecode" + (*it)[1].str() + " /Length <n> >>\nstream (inflado)\n";
            salida +=
                std::regex_replace(inflado.toStdString(),
                                   std::regex("<([0-9A-F]{8})([0-9A-F]{4})([0-9A-F]{8})\\2([0-9A-F]{16})>"), "<fecha>");
            desde = cierre;
        }
        salida += texto.substr(desde);
        salida = std::regex_replace(salida, std::regex("[0-9]{10} [0-9]{5} n"), "<offset> n");
        return std::regex_replace(salida, std::regex("startxref\n[0-9]+"), "startxref\n<n>");
    }

    std::vector<sendingtest::Impresion> impresiones_;
    std::vector<std::string> datos_;
};

TEST_F(EnviosGrabados, RandomSendingsGiveTheStoredMailsAndLogRows)
{
    Sorteo s(20261214u);
    const mailtest::SmtpServer &servidor = mailtest::SmtpServer::instance();
    std::ostringstream todo;
    for (int caso = 0; caso < 48; ++caso) {
        poner("email_de", s.hasta(2) == 0 ? "oficina@x.test" : "");
        std::ostringstream uno;
        uno << "caso " << caso << ": ";
        const std::size_t antes = servidor.saved().size();
        dialogs_->clearShown();
        switch (s.hasta(3)) {
        case 0:
            porLaVentana(s, caso, uno);
            break;
        case 1:
            automatico(s, caso, uno);
            break;
        default:
            reporte(s, caso, uno);
            break;
        }
        QApplication::processEvents();
        const auto guardados = servidor.saved();
        uno << "  correos: " << guardados.size() - antes << "\n";
        for (std::size_t i = antes; i < guardados.size(); ++i)
            uno << sendingtest::correoLeido(guardados[i]);
        uno << filas();
        for (const auto &d : dialogs_->shown())
            uno << "  aviso: " << d.kind << " [" << d.title << "] [" << d.prompt << "]\n";
        uno << "  abierta: " << FrmEnviar::instancia().cargada() << "\n";
        const std::string caso_ = normal(uno.str());
        todo << caso_;
        FrmEnviar::instancia().Unload();
        QApplication::processEvents();
        dialogs_->forgetForm("FrmEnviar");
        if (HasFailure()) {
            ADD_FAILURE() << "failing case:\n" << caso_;
            break;
        }
    }

    const fs::path guardado = fs::path(TRELVOX_GOLDEN_DIR) / "envios_grabados.txt";
    if (sendingtest::registroReescrito(guardado.string(), todo.str()))
        return;
    ASSERT_TRUE(fs::exists(guardado)) << "no stored record " << guardado;
    const std::string esperado = sendingtest::leer(guardado.string()), obtenido = todo.str();
    if (esperado != obtenido) {
        // The first case that differs, whole.
        std::istringstream a(esperado), b(obtenido);
        std::string la, lb, caso;
        while (std::getline(a, la) && std::getline(b, lb)) {
            if (la.rfind("caso ", 0) == 0)
                caso = la;
            if (la != lb) {
                ADD_FAILURE() << "first difference in " << caso << "\n  stored: " << la << "\n  now:    " << lb;
                break;
            }
        }
    }
    EXPECT_EQ(esperado, obtenido);
}

} // namespace
