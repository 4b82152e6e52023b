// The document step of the automatic mailing: the voucher's documents
// printed to files of a new export folder (or to the screen), in the
// attachment format of the settings, and the list of files to attach.
#include "sending/frm_enviar.h"

#include "data/db_dll.h"
#include "forms/twips.h"
#include "platform/adodb/recordset.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/errors/step_runner.h"
#include "platform/report/destino_impresion.h"
#include "platform/report/exporters.h"
#include "platform/report/formula/text_literal.h"
#include "platform/runtime/strings.h"
#include "platform/ui/dialog_service.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/safe_file_name.h"
#include "sending/email_aux.h"
#include "sending/formato_adjunto.h"
#include "sending/mails_contactos.h"
#include "sending/servicios_comprobante.h"
#include "services/config_store.h"

#include <QTextBrowser>
#include <QUrl>

#include <algorithm>
#include <array>

namespace envios {

namespace {

using KorvelPrint2::DestinoImpresion;

bool unoDe(const std::string &tc, std::initializer_list<const char *> tipos)
{
    for (const char *t : tipos)
        if (rt::UCase(tc) == t)
            return true;
    return false;
}

// A payment's retention certificate: its kind, its document and the
// column of the payment's ledger rows that shows it.
struct Certificado
{
    const char *tipo;
    const char *documento;
    const char *columna;
};
constexpr std::array<Certificado, 3> Certificados{{{"IBR", "RETIBR", "LIVA_Ret_IBtos"},
                                                   {"GAN", "RETIGAN", "LIVA_Ret_Ganancias"},
                                                   {"IVA", "RETIVA", "LIVA_Ret_Perc"}}};

// One printed document as the attachments it gives: none when no file was
// named. A path is never cut: an account with ";" in it names one file.
std::vector<std::string> adjuntosDe(const std::string &archivo)
{
    if (archivo.empty())
        return {};
    return {archivo};
}

} // namespace

// A receipt whose builder did not write all its rows leaves the work table
// with part of it, or with this workstation's earlier receipt: nothing is
// printed, attached or mailed from it, and the user is told why.
bool FrmEnviar::ReciboArmado(const rt::StepRunner &run, bool armado, const std::string &TC,
                             const std::string &IdComprobante)
{
    if (!run)
        return false;
    if (armado)
        return true;
    ui::dialogs().msgBox("No se pudieron generar los datos del comprobante " + rt::Trim(TC) + " " + IdComprobante +
                             ".\r\nNo se imprimió ni se envió. Vuelva a intentarlo.",
                         vb::OKOnly + vb::Exclamation, "Aviso");
    return false;
}

// A document the print did not write (the report failed, the operator
// answered its box) is not mailed, and neither is the rest of the voucher:
// the user is told, unless he already left the mailing.
void FrmEnviar::AvisoNoImpreso(const rt::StepRunner &run, const std::string &Documento, const std::string &TC,
                               const std::string &IdComprobante)
{
    if (!run)
        return;
    ui::dialogs().msgBox("No se pudo imprimir el documento " + Documento + " del comprobante " + rt::Trim(TC) + " " +
                             IdComprobante + ".\r\nNo se envió. Vuelva a intentarlo.",
                         vb::OKOnly + vb::Exclamation, "Aviso");
}

bool FrmEnviar::DocumentosComprobante(rt::StepRunner &run, std::string &Cuenta, std::string &TC,
                                      const ModGlobal::ClaveComprobante &Comprobante, bool PorPantalla,
                                      DocumentosCorreo &docs)
{
    DestinoImpresion &destino = DestinoImpresion::instance();
    const Dll_Funciones funciones;
    eMailAux::CarpetaEnvio carpeta;
    // The voucher printing adds the caller's formulas after its own and
    // wants at least one, empty when there is nothing to add; a receipt or
    // payment order puts its report's formulas here.
    const std::vector<std::string> sinFormulas{""};
    std::vector<std::string> formulasRecibo = sinFormulas;
    std::string seleccion;
    FormatoAdjunto formato("");
    const std::string &IdComprobante = Comprobante.Texto();
    // False once a document was not written: the mailing sends nothing then.
    bool impreso = true;

    // The files are named after the account and the kind, made a name of
    // the export folder: a code such as "CLI/001" or "../x" names a file
    // inside it, while the account itself travels unchanged.
    const auto nombreArchivo = [&] { return platform::safeFileName(Cuenta + "_" + rt::Trim(TC)); };
    // The attachment names this sending took, as a recipient's folder sees
    // them (letter case aside). The kind names a document's file, and a
    // payment of kind IBR, GAN or IVA shares its kind with the certificate
    // of that tax: the certificate took the settlement's name and replaced
    // it. A name taken gets the next number ("_IBR2."), so every document
    // keeps a file of its own.
    std::vector<std::string> nombresTomados;
    const auto baseNueva = [&] {
        const std::string nombre = carpeta.Ruta() + nombreArchivo();
        for (int n = 1;; ++n) {
            const std::string base = nombre + std::to_string(n) + ".";
            if (std::find(nombresTomados.begin(), nombresTomados.end(), rt::UCase(base)) == nombresTomados.end()) {
                nombresTomados.push_back(rt::UCase(base));
                return base;
            }
        }
    };
    const auto nombraHtml = [&] {
        docs.ArchivoHtml = carpeta.Ruta() + nombreArchivo() + ".htm";
        destino.AsignaPropiedad("PrintFileName", rt::Variant(docs.ArchivoHtml));
        destino.AsignaPropiedad("PrintFileType", rt::Variant(std::int32_t(report::exportcode::Html)));
    };
    // Two printouts of one document, the intermediate page then the
    // attachment, and the PDF made from the saved report; the attachment's
    // path. A document not written clears `impreso` and tells the operator.
    const auto imprimir = [&](const std::string &tipoImpresion, const std::string &documento, std::string &sel,
                              const std::string &copias) {
        std::string adjunto;
        const bool aArchivo = !PorPantalla;
        const auto noImpreso = [&] {
            impreso = false;
            AvisoNoImpreso(run, documento, tipoImpresion, IdComprobante);
            return std::string();
        };
        // A folder this sending did not make (its make failed and the
        // operator went on) may be another sending's, or be made by one
        // later: nothing is printed into it, and nothing goes anywhere else.
        if (aArchivo && !carpeta.Propia())
            return noImpreso();
        // One copy of the document, with the voucher's own conditions added
        // to the selection the caller keeps.
        const auto unaImpresion = [&] {
            ModGlobal::ComprobanteImpresion pedido;
            pedido.Comprobante = Comprobante.ConTC(tipoImpresion);
            pedido.ClaveFormulario = documento;
            pedido.Seleccion = sel;
            pedido.FormulasAdicionales = formulasRecibo;
            pedido.CodigoDestino = destino.Destino;
            pedido.FormularioElegido = copias;
            pedido.UnaCopia = true;
            impresionComprobante().Imprimir(pedido);
            sel = pedido.Seleccion;
        };
        run(unaImpresion);
        run([&] { formato = FormatoAdjunto::DeAjustes(); });
        const std::string base = baseNueva();
        // Whatever stands under these names was not written by this print:
        // nothing may travel in place of a print that failed.
        bool despejado = true;
        run([&] {
            destino.AsignaPropiedad("PrintFileName", rt::Variant(formato.ArchivoImpreso(base)));
            destino.AsignaPropiedad("PrintFileType", rt::Variant(std::int32_t(formato.CodigoImpreso())));
            adjunto = formato.ArchivoImpreso(base);
            if (aArchivo)
                despejado = formato.Despejar(base);
        });
        if (despejado)
            run(unaImpresion);
        if (aArchivo && !(despejado && FormatoAdjunto::Escrito(formato.ArchivoImpreso(base))))
            return noImpreso();
        run([&] {
            // On the screen nothing was written that could be converted.
            if (!formato.EsPdf() || destino.Destino != DestinoImpresion::CodigoCorreo())
                return;
            adjunto = formato.ArchivoAdjunto(base);
            formato.Convertir(base);
        });
        if (aArchivo && !FormatoAdjunto::Escrito(adjunto))
            return noImpreso();
        return adjunto;
    };

    run([&] {
        if (rt::Trim(Cuenta).empty())
            Cuenta = IdComprobante;
    });
    // The path first: Ignore on the folder's box goes on with it.
    run([&] { carpeta = eMailAux::CarpetaEnvio::Armar(); });
    run([&] { carpeta.Crear(); });
    run(nombraHtml);
    run([&] { destino.Destino = PorPantalla ? DestinoImpresion::CodigoPantalla() : DestinoImpresion::CodigoCorreo(); });
    run([&] {
        seleccion.clear();
        if (unoDe(TC, {"FCC", "NCC", "LNCC", "NDC", "LNDC", "RMC", "FPC", "NCCP"}))
            seleccion = "{C_MV_CPTE.CUENTA}= " + report::formula::textLiteral(rt::Trim(Cuenta));
    });
    if (!run)
        return false;

    // The receipt's rows, filtered by `cuenta`, laid out as the settings say.
    const auto recibo = [&](const std::string &cuenta) {
        printdata::PedidoRecibo pedido{Comprobante.ConTC(TC), cuenta};
        run([&] {
            pedido.CopiasPorPagina = std::int32_t(funciones.ValorEntero(ModGlobal::Cfg("CobranzasCopiasPorPagina")));
        });
        run([&] { pedido.ItemsPorPagina = std::int32_t(funciones.ValorEntero(ModGlobal::Cfg("CobranzasItems"))); });
        bool armado = false;
        run([&] { armado = datosRecibo().Generar(pedido, formulasRecibo); });
        return ReciboArmado(run, armado, TC, IdComprobante);
    };

    if (unoDe(TC, {"@CJA"})) {
        // A cash closing has no document of its own to mail.
        std::string empresa, seleccionCierre;
        run([&] {
            empresa = "empresa = '" + ModGlobal::Cfg("NOMBRE") + "'";
            seleccionCierre = "{V_MV_CIERRECAJA.IDCIERRE}= " + rt::Trim(IdComprobante);
        });
        docs.Adjuntos.clear();
    } else if (unoDe(TC, {"CB", "CBCT", "CBFP"})) {
        if (!recibo(""))
            return false;
        docs.Adjuntos = adjuntosDe(imprimir(TC, TC, seleccion, ""));
        if (!impreso)
            return false;
    } else if (unoDe(TC, {"PG", "PGFP", "OPG", "IBR", "IVA", "GAN"})) {
        run(nombraHtml);
        if (!recibo(Cuenta))
            return false;
        const std::string liquidacion = imprimir(TC, "LiqOPG", seleccion, "");
        if (!run || !impreso)
            return false;

        const std::string tipoPago = TC;
        // The certificates are reports of their own: none of the receipt's formulas.
        formulasRecibo = sinFormulas;
        std::array<std::string, Certificados.size()> rutas;
        DB_Dll &db = DB_Dll::shared();
        for (std::size_t i = 0; i < Certificados.size() && run && impreso; ++i) {
            const Certificado &c = Certificados[i];
            bool hay = false;
            run([&] {
                adodb::Recordset rs;
                db.AbrirRecordset("select * from MV_ASIENTOS where tc = " + db.SQLValue(rt::Variant(tipoPago)) +
                                      " and SUCURSAL+NUMERO+LETRA = " + db.SQLValue(rt::Variant(IdComprobante)) +
                                      " and cuenta = " + db.SQLValue(rt::Variant(Cuenta)) + " and " + c.columna +
                                      " > 0",
                                  rs);
                hay = rs.state() == adodb::ObjectState::Open && !rs.eof();
                db.CierraRecordset(rs);
            });
            if (!hay)
                continue;
            run([&] { TC = c.tipo; });
            run(nombraHtml);
            // Each certificate is selected by its own conditions alone.
            std::string seleccionCertificado;
            rutas[i] = imprimir(tipoPago, c.documento, seleccionCertificado, "");
        }
        if (!impreso) {
            TC = tipoPago;
            return false;
        }
        // The settlement first, then each certificate printed; a certificate
        // that was not printed leaves no empty place in the list.
        docs.Adjuntos = adjuntosDe(liquidacion);
        for (const std::string &ruta : rutas)
            if (!rt::Trim(ruta).empty())
                docs.Adjuntos.push_back(rt::Trim(ruta));
        run([&] { TC = tipoPago; });
    } else {
        run([&] {
            printdata::PedidoComprobantes pedido;
            pedido.Desde = Comprobante.ConTC(TC);
            datosComprobante().Generar(pedido);
        });
        docs.Adjuntos = adjuntosDe(imprimir(TC, TC, seleccion, "Todos"));
        if (!impreso)
            return false;
    }
    if (!run || PorPantalla)
        return false;

    run([&] { formulasRecibo = sinFormulas; });
    run([&] {
        VentanaEnviar &v = ventana();
        v.WebBrowser1->show();
        v.WebBrowser1->setGeometry(forms::Px(10), v.WebBrowser1->y(), v.width() - forms::Px(260),
                                   v.WebBrowser1->height());
        std::string pie;
        ModGlobal::GeneraArchivoPie(pie);
        v.WebBrowser1->setSource(QUrl::fromLocalFile(QString::fromStdString(pie)));
        v.update();
    });
    return bool(run);
}

} // namespace envios
