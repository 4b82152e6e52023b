// The report file of each copy of a document: the report definitions of the
// workstation and of the document, electronic-voucher forms (with a variant
// without the QR code for older vouchers), delivery notes with letter R, the
// default form of a document type and the local report cache.
#pragma once

#include <array>
#include <string>

namespace ModGlobal {

// The report files of copies 1 to 4 (index 0 is copy 1).
using ArchivosCopias = std::array<std::string, 4>;

// `Documento` is a voucher type and letter ("FC-A") or a fixed report name;
// `Puesto` is only tested for being blank (blank: the workstation's own
// definition is looked up first); `Archivos`, when given, receives the four
// copies' files; `IdComprobante` is the 13-character voucher number or "".
// Answers the report file of the first copy. Errors go to the common error
// dialog; leaving it returns the file chosen so far.
std::string NombreReporte(const std::string &Documento, const std::string &Puesto, ArchivosCopias *Archivos = nullptr,
                          const std::string &IdComprobante = {});

// `Archivo` (empty, a bare name or a path) completed to the file to use: the
// default form of `Documento` when empty, a bare name in the program folder,
// the default form with a message when the file is missing, then the copy in
// the local report cache when TEMP names a folder. A failing step is skipped.
std::string VerificarArchivoReporte(std::string &Archivo, const std::string &Documento);

} // namespace ModGlobal
