/*
 * Implements the attachment-format rule. The constructor trims the setting's text and turns a
 * blank into PDF. EsPdf compares without regard to case, and that one test decides both the format
 * printed and whether Convertir exports anything. The file checks use symlink_status, so a link
 * never counts as a written file.
 */
#include "sending/formato_adjunto.h"

#include "platform/report/export_format.h"
#include "platform/report/exporters.h"
#include "platform/runtime/strings.h"
#include "platform/utility/named_file_removal.h"
#include "sending/email_aux.h"
#include "services/config_store.h"

#include <filesystem>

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
    // Only a text that is blank after trimming becomes PDF; "pdf" stays as written, so
    // ArchivoAdjunto keeps that case while EsPdf still matches it.
    if (formato_.empty())
        formato_ = Pdf;
}

bool FormatoAdjunto::EsPdf() const
{
    return rt::UCase(formato_) == Pdf;
}

std::string FormatoAdjunto::Impreso() const
{
    // Example: for "pdf" and base "C:/t/F1.", the printed file is "C:/t/F1.RPT" and the attached
    // one "C:/t/F1.pdf"; for "XLS" both are "C:/t/F1.XLS".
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
    // The attached path is returned whether or not the export produced the file.
    return ArchivoAdjunto(base);
}

bool FormatoAdjunto::Despejar(const std::string &base) const
{
    namespace fs = std::filesystem;
    bool despejado = true;
    for (const std::string &ruta : {ArchivoImpreso(base), ArchivoAdjunto(base)}) {
        std::error_code ec;
        platform::removeNamedFile(ruta);
        // A file counts as gone only when symlink_status reports not_found; any other lookup error
        // reports none and counts as staying, and the loop still tries the second file.
        despejado = despejado && fs::symlink_status(ruta, ec).type() == fs::file_type::not_found;
    }
    return despejado;
}

bool FormatoAdjunto::Escrito(const std::string &ruta)
{
    std::error_code ec;
    // symlink_status does not follow a link, so a link to a regular file gives symlink and false;
    // a failed lookup also gives false.
    return std::filesystem::symlink_status(ruta, ec).type() == std::filesystem::file_type::regular;
}

} // namespace envios
