// The publish mode of the send window's document link: the voucher printed
// into a working folder of its own (an HTML print and the attachment), the
// attachment uploaded as the customer's quote document, the publication
// recorded once per account and quote, and the sending answered with the
// link as its message.
#include "data/db_dll.h"
#include "platform/adodb/recordset.h"
#include "platform/report/destino_impresion.h"
#include "platform/report/exporters.h"
#include "platform/runtime/strings.h"
#include "platform/utility/program_folder.h"
#include "platform/utility/safe_file_name.h"
#include "print_data/genera_auxiliar_comprobantes.h"
#include "sending/email_aux.h"
#include "sending/envio.h"
#include "sending/formato_adjunto.h"
#include "services/config_store.h"
#include "transfer/frm_enviar_enlaces.h"
#include "voucher_print/imprimir_comprobante.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using KorvelPrint2::DestinoImpresion;

// One copy of the voucher through its own document, complement "0".
void imprimir(const ModGlobal::ClaveComprobante &comprobante, std::int16_t destino)
{
    ModGlobal::ComprobanteImpresion c;
    c.Comprobante = comprobante;
    c.ClaveFormulario = rt::Trim(comprobante.TC());
    c.CodigoDestino = destino;
    c.UnaCopia = true;
    ModGlobal::ImprimirComprobante(c);
}

} // namespace

envios::Envio FrmEnviarEnlaces::publicar(const envios::Envio &envio, const Ventana &ventana, std::string &Suc,
                                         std::string &Nro, std::string &Letra, std::string &Archivo,
                                         std::string &ArchivoAdjunto)
{
    DestinoImpresion &destino = DestinoImpresion::instance();
    envios::Envio siguiente = envio;
    const ModGlobal::ClaveComprobante sinComprobante;
    const ModGlobal::ClaveComprobante &deEnvio =
        envio.mensaje.comprobante ? *envio.mensaje.comprobante : sinComprobante;
    const std::string cuentaCliente = envio.mensaje.cuentaCliente;
    // The account names the working files, as a name inside their folder.
    const std::string nombreArchivo = platform::safeFileName(cuentaCliente);
    const bool hecho = Archivo.empty();
    if (hecho) {
        // The sending's own export folder, as the automatic mailing's: a link
        // made in the same second by another workstation whose temporary
        // folder is the same writes files of the same names.
        const std::string carpeta = eMailAux::CarpetaEnvio::Nueva();
        Archivo = carpeta + nombreArchivo + ".htm";
        destino.AsignaPropiedad("PrintFileName", Archivo);
        destino.AsignaPropiedad("PrintFileType", std::int32_t(report::exportcode::Html));
        destino.Destino = DestinoImpresion::CodigoCorreo();
        // One voucher, fresh rows; the sending's kind comes back normalised.
        printdata::PedidoComprobantes pedido;
        pedido.Desde = ModGlobal::ClaveComprobante::DePartes(deEnvio.TC(), Suc, Nro, Letra);
        const ModGlobal::ClaveComprobante comprobante = deEnvio.ConTC(printdata::GeneraComprobantes(pedido).TC);
        siguiente.mensaje.comprobante = comprobante;
        imprimir(comprobante, 2);

        const envios::FormatoAdjunto formato = envios::FormatoAdjunto::DeAjustes();
        const std::string base = carpeta + nombreArchivo + "1.";
        // Another account's file of the same name must not go in this one's place.
        formato.Despejar(base);
        ArchivoAdjunto = formato.ArchivoImpreso(base);
        destino.AsignaPropiedad("PrintFileName", ArchivoAdjunto);
        destino.AsignaPropiedad("PrintFileType", std::int32_t(formato.CodigoImpreso()));
        imprimir(comprobante, destino.Destino);
        ArchivoAdjunto = formato.Convertir(base);
    }

    const std::string numero = rt::Trim(deEnvio.Texto());
    std::string nombre = numero, extension = "PDF";
    bool mantener = true, contrato = false, presupuesto = true;
    uploadAdjuntoWeb(ventana.silencioso, ArchivoAdjunto, nombre, extension, mantener, contrato, presupuesto);

    const bool presupuestoConLink = esPresupuesto(siguiente, ventana);

    DB_Dll &db = DB_Dll::shared();
    const std::string cuenta = rt::Trim(cuentaCliente);
    adodb::Recordset rs;
    db.AbrirRecordset("Select * from MA_CUENTAS_ARCHIVOS_RELACIONADOS where CUENTA = " + db.SQLValue(cuenta) +
                          " AND NroPresupuesto = " + db.SQLValue(numero) + " ",
                      rs);
    if (rs.state() != adodb::ObjectState::Open || rs.eof()) {
        const std::string archivo = db.SQLValue(numero + ".PDF");
        db.gCnn.execute("INSERT INTO MA_CUENTAS_ARCHIVOS_RELACIONADOS (CUENTA,RUTA_ARCHIVO,OBSERVACIONES, "
                        "EsPresupuesto,NroPresupuesto) VALUES (" +
                            db.SQLValue(cuenta) + "," + archivo + "," + archivo + ",'" +
                            (presupuestoConLink ? "1" : "0") + "', " + db.SQLValue(numero) + ")",
                        nullptr, -1);
    }
    db.CierraRecordset(rs);

    siguiente.mensaje.texto = ancla(siguiente, ventana);
    // The file printed here is one file, whatever its path holds.
    siguiente.mensaje.adjuntos =
        hecho ? std::vector<std::string>{ArchivoAdjunto} : envios::ListaAdjuntos(ArchivoAdjunto);
    siguiente.automatico = false;
    fs::remove(platform::toLocalPath(Archivo));
    return siguiente;
}
