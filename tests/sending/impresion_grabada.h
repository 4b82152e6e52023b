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
    void ImprimirComprobante(const envios::ClaveComprobante &Comprobante, const std::string &, const std::string &Doc,
                             std::vector<std::string> &, std::string &Seleccion, std::vector<std::string> &,
                             std::int16_t Destino, std::int16_t, const std::string &, const std::string &Copias, bool &,
                             bool) override
    {
        const std::string &TC = Comprobante.TC(), &Id = Comprobante.Texto();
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
    void GeneraAuxiliarComprobante(const envios::ClaveComprobante &C, const std::string &, std::int16_t Modo,
                                   const Listas &, const rt::Variant &) override
    {
        llamadas.push_back("comprobante " + C.TC() + " " + C.Sucursal() + " " + C.Numero() + " " + C.Letra() + " " +
                           std::to_string(Modo));
    }
    bool GeneraAuxiliarRecibo_PagoCobranza(const envios::ClaveComprobante &C, const std::string &Cuenta,
                                           std::vector<std::string> &Formulas, long, long) override
    {
        llamadas.push_back("recibo " + C.TC() + " " + C.Sucursal() + " " + C.Numero() + " " + C.Letra() + " [" +
                           Cuenta + "]");
        Formulas = {"", "Formula = 'recibo'"};
        return true;
    }
};

} // namespace sendingtest
