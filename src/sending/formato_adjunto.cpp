#include "sending/formato_adjunto.h"

#include "platform/report/export_format.h"
#include "platform/report/exporters.h"
#include "platform/runtime/strings.h"
#include "sending/email_aux.h"
#include "services/config_store.h"

namespace envios {

namespace {
constexpr const char *Pdf = "PDF";
constexpr const char *ReporteGuardado = "RPT";
} // namespace

FormatoAdjunto FormatoAdjunto::DeAjustes()
{
    return FormatoAdjunto(ModGlobal::Cfg("eMail_formatoadjunto"));
}

FormatoAdjunto::FormatoAdjunto(const std::string &formato) : formato_(rt::Trim(formato))
{
    if (formato_.empty())
        formato_ = Pdf;
}

bool FormatoAdjunto::EsPdf() const
{
    return rt::UCase(formato_) == Pdf;
}

std::string FormatoAdjunto::Impreso() const
{
    return EsPdf() ? ReporteGuardado : formato_;
}

long FormatoAdjunto::CodigoImpreso() const
{
    return report::exportCodeOfFormat(Impreso());
}

std::string FormatoAdjunto::Convertir(const std::string &base) const
{
    if (EsPdf())
        eMailAux::ExportarArchivo(ArchivoImpreso(base), ArchivoAdjunto(base), report::exportcode::Pdf);
    return ArchivoAdjunto(base);
}

} // namespace envios
