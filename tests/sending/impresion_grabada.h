// Recording voucher services for the automatic mailing's tests: a print
// writes, to the file and type set on the print-destination object, a
// one-line report naming the print; the print-row builders only note their
// calls.
#pragma once

#include "platform/report/destino_impresion.h"
#include "platform/report/exporters.h"
#include "platform/report/rendered_document.h"
#include "sending/servicios_comprobante.h"

#include <string>
#include <vector>

namespace sendingtest {

struct Impresion
{
    std::string tc, documento, seleccion, archivo;
    std::int16_t destino;
    long tipo;
    std::string copias;
};

// Prints by writing, to the file and type set on the print-destination
// object, a one-line report that names the print.
class ImpresionGrabada : public envios::ImpresionComprobante
{
public:
    std::vector<Impresion> &impresiones;
    explicit ImpresionGrabada(std::vector<Impresion> &i) : impresiones(i) {}
    void Imprimir(ModGlobal::ComprobanteImpresion &Pedido) override
    {
        const std::string &TC = Pedido.Comprobante.TC(), &Id = Pedido.Comprobante.Texto();
        const std::string &Doc = Pedido.ClaveFormulario, &Copias = Pedido.FormularioElegido;
        std::string &Seleccion = Pedido.Seleccion;
        const std::int16_t Destino = Pedido.CodigoDestino;
        const KorvelPrint2::DestinoImpresion &d = KorvelPrint2::DestinoImpresion::instance();
        Impresion i{TC,        Doc,
                    Seleccion, d.Propiedad("PrintFileName").toString(),
                    Destino,   d.Propiedad("PrintFileType").toLong(),
                    Copias};
        impresiones.push_back(i);
        Seleccion += std::string(Seleccion.empty() ? "" : " AND ") + "{" + Doc + "}";
        if (Destino != KorvelPrint2::DestinoImpresion::CodigoCorreo())
            return;
        report::RenderedDocument documento;
        documento.title = TC + " " + Id + " " + Doc;
        documento.layouts.push_back({{report::ColumnLayout{"Impresion"}}});
        documento.pages.push_back({{{report::LineKind::PageHeader, 0, 0, {documento.title}, {}}}});
        report::exportDocument(documento, i.archivo, i.tipo);
    }
};

class DatosGrabados : public envios::DatosComprobante, public envios::DatosRecibo
{
public:
    std::vector<std::string> &llamadas;
    explicit DatosGrabados(std::vector<std::string> &l) : llamadas(l) {}
    void Generar(const printdata::PedidoComprobantes &Pedido) override
    {
        const envios::ClaveComprobante &C = Pedido.Desde;
        llamadas.push_back("comprobante " + C.TC() + " " + C.Sucursal() + " " + C.Numero() + " " + C.Letra() + " " +
                           std::to_string(Pedido.FilasTitulo));
    }
    bool Generar(const printdata::PedidoRecibo &Pedido, std::vector<std::string> &Formulas) override
    {
        const envios::ClaveComprobante &C = Pedido.Recibo;
        llamadas.push_back("recibo " + C.TC() + " " + C.Sucursal() + " " + C.Numero() + " " + C.Letra() + " [" +
                           Pedido.Cuenta + "]");
        Formulas = {"", "Formula = 'recibo'"};
        return true;
    }
};

} // namespace sendingtest
