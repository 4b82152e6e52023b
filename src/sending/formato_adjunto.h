// FormatoAdjunto: the format a mailed or published document is attached in,
// the one rule the send window's documents, the report's mail output and the
// document link share. The setting "eMail_formatoadjunto" names it, PDF when
// blank. The report engine writes a PDF only by converting a saved report,
// so a PDF is printed as the saved report ("RPT") first and converted after;
// any other format is printed as itself and attached as printed.
#pragma once

#include <string>

namespace envios {

class FormatoAdjunto
{
public:
    // The setting as it stands now.
    static FormatoAdjunto DeAjustes();
    // `formato` as written (trimmed); blank means PDF.
    explicit FormatoAdjunto(const std::string &formato);

    // The format attached, as written ("PDF" when blank).
    const std::string &Formato() const { return formato_; }
    bool EsPdf() const;
    // The format the report engine prints, and its export code.
    std::string Impreso() const;
    long CodigoImpreso() const;

    // The file printed for the attachment named `base` (a path ending in
    // "."), and the file attached in the end.
    std::string ArchivoImpreso(const std::string &base) const { return base + Impreso(); }
    std::string ArchivoAdjunto(const std::string &base) const { return base + formato_; }
    // Converts the printed saved report into the attached PDF (the operator
    // is asked on an error, eMailAux::ExportarArchivo); nothing for any other
    // format, which was attached as printed. The attached file's path.
    std::string Convertir(const std::string &base) const;

    // Removes what an earlier print left under `base` (the printed file and
    // the attachment), so that a print that fails leaves nothing rather than
    // another voucher's file of the same name; false when something stays.
    bool Despejar(const std::string &base) const;
    // Whether `ruta` was written: a file of its own, not a link or a folder.
    static bool Escrito(const std::string &ruta);

private:
    std::string formato_;
};

} // namespace envios
