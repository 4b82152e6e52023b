/*
 * Builds the recipient list for a voucher's mail and writes the mail's footer page.
 * ObtieneMailsContactos reads the account's contacts from ma_contactos through DB_Dll and keeps
 * each address that the voucher kind's flag allows. When no address is kept, it falls back to the
 * account's mail in ma_cuentasadic. GeneraArchivoPie writes an HTML page with the configured
 * company name into the temporary folder step by step, and hands back its path only when the
 * runner was not abandoned.
 */
#include "sending/mails_contactos.h"

#include "data/db_dll.h"
#include "platform/adodb/recordset.h"
#include "platform/errors/error.h"
#include "platform/errors/step_runner.h"
#include "platform/mail/mail_address.h"
#include "platform/runtime/strings.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/env_temp_folder.h"
#include "platform/utility/own_files.h"
#include "services/config_store.h"
#include "services/maneja_error.h"

namespace ModGlobal {

namespace {

bool marcado(const rt::Variant &valor)
{
    // A Null or Empty value counts as not flagged; any other value gives its boolean meaning.
    if (valor.isNull() || valor.isEmpty())
        return false;
    return valor.toBool();
}

// The flag a voucher kind reads; "" for the kinds that take every address.
std::string marcaDelTipo(const std::string &tipo)
{
    // The kind is trimmed and upper-cased first, so " pg " maps like "PG".
    const std::string t = rt::UCase(rt::Trim(tipo));
    for (const char *pagos : {"PG", "OPG", "PGFP", "CB", "CBFP", "CBCT"})
        if (t == pagos)
            return "MAILPGCB";
    if (t == "OT")
        return "MAILOT";
    if (t == "OC")
        return "MAILOC";
    return {};
}

} // namespace

std::string ObtieneMailsContactos(const std::string &TipoComprobante, const std::string &Cuenta)
{
    const Dll_Funciones funciones;
    DB_Dll &db = DB_Dll::shared();
    const std::string marca = marcaDelTipo(TipoComprobante);

    std::string mails;
    adodb::Recordset rs;
    // The query already keeps only contacts with mailPGCB = 1 and an email that is not empty. For
    // the payment and collection kinds, the flag check below repeats that condition.
    db.AbrirRecordset("Select * from ma_contactos where mailPGCB = 1 and CuentaRel = " + db.SQLValue(Cuenta) +
                          " and email <> ''",
                      rs);
    // When the recordset does not open, mails stays empty and the account's own mail is used
    // instead.
    if (rs.state() == adodb::ObjectState::Open) {
        while (!rs.eof()) {
            // Trimmed as every address is, so that a contact stored with a
            // tab after it joins the list as the address alone.
            const std::string mail = mail::trimmedAddress(funciones.ValorCampo(rs["email"].value()).toString());
            // Kinds without a flag keep every address that is not empty after trimming. The other
            // kinds keep a contact only when the column named by marca is set.
            const bool agregar = marca.empty() ? !mail.empty() : marcado(rs[marca].value());
            if (agregar)
                mails += mail + ";";
            rs.moveNext();
        }
    }
    db.CierraRecordset(rs);

    if (rt::Trim(mails).empty())
        mails = db.DatosTabla("ma_cuentasadic", Cuenta, "mail", "Codigo").toString();

    const std::string recortado = rt::Trim(mails);
    // The trailing ";" is dropped, so "a@x;b@y;" becomes "a@x;b@y". Only in this case is the
    // trimmed text returned; otherwise mails goes back as built.
    if (!recortado.empty() && recortado.back() == ';')
        return recortado.substr(0, recortado.size() - 1);
    return mails;
}

void GeneraArchivoPie(std::string &Archivo)
{
    rt::StepRunner run([](const rt::Error &e) { return ManejaError(e, "GeneraArchivoPie"); });
    std::string ruta;
    // The name is fixed, so each call overwrites the same page.
    run([&] { ruta = platform::envTemporaryFolder() + "PiePag.htm"; });
    // Created (or emptied) first, in the user's own folder and never through
    // a link; then written whole.
    run([&] {
        if (!platform::writeOwnFile(ruta, {}))
            throw rt::Error(75, "Path/File access error");
    });
    run([&] {
        const std::string nombre = Cfg("NOMBRE");
        std::string pagina;
        // Each line of the page ends in CR LF.
        for (const std::string &linea :
             {std::string("<HTML>"), std::string("<HEAD>"), std::string("</HEAD>"), std::string("<BODY>"),
              std::string("<BR>"), "<B>" + nombre + "</B><BR>", std::string("<BR>"), std::string("<BR>"),
              std::string("</BODY>"), std::string("</HTML>")})
            pagina += linea + "\r\n";
        if (!platform::writeOwnFile(ruta, pagina))
            throw rt::Error(75, "Path/File access error");
    });
    // When a step was abandoned, the function returns here and Archivo keeps its old value.
    if (!run)
        return;
    Archivo = ruta;
}

} // namespace ModGlobal
