// DB_Dll: aggregate lookups, recordset closing, schema checks, and the text
// services the object offers under its own name.
#include "data/db_dll.h"

#include "data/field_types.h"
#include "data/object_names.h"
#include "data/provider_names.h"
#include "data/sql_value.h"
#include "platform/adodb/ado_error.h"
#include "platform/errors/error.h"
#include "platform/errors/step_runner.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/strings.h"

namespace {

// Added to the WHERE of BuscaMaximo's second query on V_MA_ARTICULOS. It keeps only rows whose
// idarticulo, with leading blanks removed, does not begin with '0'.
constexpr const char *ClausulaArticulo = " substring(ltrim(idarticulo),1,1)<>'0'";

} // namespace

// The field's text under the regional settings, read up to its first
// character that is not part of a number ("12,5" reads 12).
double DB_Dll::LecturaNumerica(const rt::Variant &value) const
{
    return rt::Val(rt::Variant(funciones_.ValorCampo(value).toString()));
}

// Runs a MAX query on gCnn and returns the answer as a number, or as ValorCampo gives it for a
// date kind. Empty means the recordset opened at BOF. Errors from the open reach the caller. When
// `Condicion` is given and the article rule extends it, the caller's variable receives the
// extended text.
rt::Variant DB_Dll::BuscaMaximo(const std::string &QueTabla, const std::string &QueCampo, const rt::Variant &Tipo,
                                rt::Variant *Condicion)
{
    // Only a numeric `Tipo` equal to 7 counts as a date. Empty, Null or non-numeric kinds take the
    // numeric path.
    const bool tipoFecha = !Tipo.isEmpty() && !Tipo.isNull() && Tipo.isNumeric() && Tipo.toDouble() == 7.0;
    std::optional<rt::Variant> condicion;
    if (Condicion)
        condicion = *Condicion;
    // Article codes that begin with "0" are not numbered codes: the greatest
    // numbered one is looked for once more without them, and only once (with
    // another column the clause need not change the answer).
    bool repetida = false;
    // Runs at most twice, because `repetida` is set before the only `continue`.
    for (;;) {
        std::string sql = "SELECT MAX(" + QueCampo + ") AS MAYOR FROM " + QueTabla;
        if (condicion)
            sql += " WHERE " + rt::Trim(condicion->toString());
        adodb::Recordset rs;
        Envia(sql);
        rs.open(sql, gCnn, adodb::CursorType::ForwardOnly, adodb::LockType::ReadOnly, -1);
        if (rs.bof())
            return {};
        rs.moveFirst();
        // The rule is checked only on the first pass and only for V_MA_ARTICULOS, compared without
        // regard to case.
        if (!repetida && rt::StrComp(QueTabla, "V_MA_ARTICULOS", rt::CompareMode::Text) == 0) {
            const rt::Variant mayor = funciones_.ValorCampo(rs["MAYOR"].value());
            if (rt::Left(rt::Trim(mayor.toString()), 1) == "0") {
                const std::string actual = condicion ? condicion->toString() : std::string();
                // For example, "activo=1" becomes "activo=1 and
                // substring(ltrim(idarticulo),1,1)<>'0'". With no condition the clause stands
                // alone, and its leading space is trimmed when it is added after " WHERE ".
                condicion =
                    rt::Variant(actual.empty() ? std::string(ClausulaArticulo) : actual + " and" + ClausulaArticulo);
                if (Condicion)
                    *Condicion = *condicion;
                rs.close();
                repetida = true;
                continue;
            }
        }
        // The second pass always reaches this point, so its maximum is returned even if the first
        // pass is not repeated.
        const rt::Variant valor = rs["MAYOR"].value();
        if (tipoFecha)
            return funciones_.ValorCampo(valor);
        // A text maximum such as "12,5" is returned as 12.
        return rt::Variant(LecturaNumerica(valor));
    }
}

rt::Variant DB_Dll::BuscaMinimo(const std::string &QueTabla, const std::string &QueCampo, const rt::Variant &Tipo,
                                const std::optional<rt::Variant> &Condicion)
{
    (void)Tipo;
    // Unlike BuscaMaximo, it adds the "with(nolock)" table hint. `Tipo` is ignored, so the result
    // is always read as a number.
    std::string sql = "SELECT MIN(" + QueCampo + ") AS MENOR FROM " + QueTabla + "  with(nolock) ";
    if (Condicion)
        sql += " WHERE " + rt::Trim(Condicion->toString());
    adodb::Recordset rs;
    Envia(sql);
    rs.open(sql, gCnn, adodb::CursorType::ForwardOnly, adodb::LockType::ReadOnly, -1);
    rt::Variant resultado;
    // Empty when the recordset opens at BOF. The recordset is closed either way.
    if (!rs.bof()) {
        rs.moveFirst();
        resultado = rt::Variant(LecturaNumerica(rs["MENOR"].value()));
    }
    rs.close();
    return resultado;
}

// A MAX lookup without the article rule and with `Tipo` ignored. The condition is appended as
// given, untrimmed, but only when it holds something besides blanks.
rt::Variant DB_Dll::BuscaUltimoCodigo(const std::string &QueTabla, const std::string &QueCampo, const rt::Variant &Tipo,
                                      const std::string &Condicion)
{
    (void)Tipo;
    std::string sql = "SELECT MAX(" + QueCampo + ") AS MAYOR FROM " + QueTabla;
    if (!rt::Trim(Condicion).empty())
        sql += " WHERE " + Condicion;
    adodb::Recordset rs;
    Envia(sql);
    rs.open(sql, gCnn, adodb::CursorType::ForwardOnly, adodb::LockType::ReadOnly, -1);
    rt::Variant resultado;
    if (!rs.bof()) {
        rs.moveFirst();
        resultado = rt::Variant(LecturaNumerica(rs["MAYOR"].value()));
    }
    rs.close();
    return resultado;
}

// A NotAllowed error from the close is treated as a pending edit. The edit is cancelled and the
// close tried again, and any error from either step is swallowed. Any other error goes to the
// object's error dialog under the name "CierraRecordset".
void DB_Dll::CierraRecordset(adodb::Recordset &LrcsTemp)
{
    rt::StepRunner run([&](const rt::Error &e) {
        if (e.number() != adodb::errnum::NotAllowed)
            return TratamientoErrores(e, std::nullopt, "CierraRecordset");
        // A pending edit: it is dropped, silently.
        try {
            LrcsTemp.cancelUpdate();
        } catch (const rt::Error &) {
        }
        try {
            if (LrcsTemp.state() != adodb::ObjectState::Closed)
                LrcsTemp.close();
        } catch (const rt::Error &) {
        }
        return 0;
    });
    run([&] {
        if (LrcsTemp.state() != adodb::ObjectState::Closed)
            LrcsTemp.close();
    });
}

void DB_Dll::QConsulta(const std::string &, double, const std::string &, const std::string &, const std::string &,
                       const rt::Variant &)
{
}

void DB_Dll::QGridConsulta(const std::string &, const std::string &, const std::string &, const rt::Variant &,
                           const rt::Variant &)
{
}

// Walks the provider's table schema and compares trimmed names without regard to case. It stops at
// the first match. Errors go to the shared instance's dialog, even when this object is another
// instance.
bool DB_Dll::ExisteTablaDB(const std::string &Tabla)
{
    bool existe = false;
    adodb::Recordset rs;
    rt::StepRunner run(
        [](const rt::Error &e) { return DB_Dll::shared().TratamientoErrores(e, std::nullopt, "VerificaCampos"); });
    run([&] { rs = gCnn.openSchema(adodb::SchemaEnum::Tables); });
    run([&] {
        const std::string buscada = rt::Trim(Tabla);
        for (; !rs.eof(); rs.moveNext())
            if (rt::StrComp(rt::Trim(rs["TABLE_NAME"].value().toString()), buscada, rt::CompareMode::Text) == 0) {
                existe = true;
                return;
            }
    });
    return existe;
}

bool DB_Dll::ExisteCampoDB(const std::string &Tabla, const std::string &Campo)
{
    // The Oracle catalogue is not asked: its columns are taken to be there.
    if (rt::InStr(1, DB_Dll::shared().gProveedor, "ORACLE", rt::CompareMode::Text) > 0)
        return true;
    bool existe = false;
    adodb::Recordset rs;
    rt::StepRunner run(
        [](const rt::Error &e) { return DB_Dll::shared().TratamientoErrores(e, std::nullopt, "VerificaCampos"); });
    // The restrictions are catalog gDBName, any schema, table `Tabla` and any column.
    run([&] { rs = gCnn.openSchema(adodb::SchemaEnum::Columns, {rt::Variant(gDBName), {}, rt::Variant(Tabla), {}}); });
    run([&] {
        const std::string buscado = rt::Trim(Campo);
        for (; !rs.eof(); rs.moveNext())
            if (rt::StrComp(rt::Trim(rs["COLUMN_NAME"].value().toString()), buscado, rt::CompareMode::Text) == 0) {
                existe = true;
                return;
            }
    });
    return existe;
}

// Always answers true. The column is added only when the table exists, the column is missing and
// `Agregar` is set.
bool DB_Dll::VerCampoDB(const std::string &Tabla, const std::string &Campo, bool Agregar, const std::string &Tipo,
                        bool PermiteNulos, const std::optional<rt::Variant> &ValorDefault)
{
    if (ExisteTablaDB(Tabla) && !ExisteCampoDB(Tabla, Campo) && Agregar)
        AddField(Tabla, Campo, Tipo, PermiteNulos, ValorDefault);
    return true;
}

void DB_Dll::AddField(const std::string &Tabla, const std::string &Campo, const std::string &Tipo, bool PermiteNulos,
                      const std::optional<rt::Variant> &ValorDefault)
{
    rt::StepRunner run(
        [](const rt::Error &e) { return DB_Dll::shared().TratamientoErrores(e, std::nullopt, "errAddField"); });
    run([&] {
        // With Tabla "CLIENTES", Campo "EMAIL", Tipo "varchar(50)", PermiteNulos false and a
        // default of "''", the statement is "ALTER TABLE dbo.CLIENTES ADD EMAIL varchar(50) Not
        // Null  CONSTRAINT DF_CLIENTES_EMAIL DEFAULT ('')".
        std::string sql =
            "ALTER TABLE dbo." + Tabla + " ADD " + Campo + " " + Tipo + (PermiteNulos ? " Null " : " Not Null ");
        if (ValorDefault)
            sql += " CONSTRAINT DF_" + rt::Trim(Tabla) + "_" + rt::Trim(Campo) + " DEFAULT (" +
                   ValorDefault->toString() + ")";
        long afectados = 0;
        // EjecutaConsultaSQL never raises, so a failed ALTER shows only in gCnn.errors(), not
        // through this runner's handler.
        EjecutaConsultaSQL(sql, &afectados);
    });
}

// The type-class members from here down are thin wrappers over the free functions of the same name
// in namespace data.
bool DB_Dll::adodate(const rt::Variant &Qtype) const
{
    return data::adodate(Qtype);
}
std::string DB_Dll::ADOComilla(const rt::Variant &Qtype) const
{
    return data::ADOComilla(Qtype);
}
bool DB_Dll::ADOText(const rt::Variant &Qtype) const
{
    return data::ADOText(Qtype);
}
bool DB_Dll::ADONumeric(const rt::Variant &Qtype) const
{
    return data::ADONumeric(Qtype);
}
bool DB_Dll::ADOCurrency(const rt::Variant &Qtype) const
{
    return data::ADOCurrency(Qtype);
}
bool DB_Dll::ADOBoolean(const rt::Variant &Qtype) const
{
    return data::ADOBoolean(Qtype);
}

// The name helpers pass straight through. stSTF and StripOwner take a non-const string, so
// whatever the data:: function does to it reaches the caller.
std::string DB_Dll::stSTF(std::string &rsName, int rnPart) const
{
    return data::stSTF(rsName, rnPart);
}
std::string DB_Dll::AddBrackets(const std::string &rObjName) const
{
    return data::AddBrackets(rObjName);
}
std::string DB_Dll::StripConnect(const std::string &rsTblName) const
{
    return data::StripConnect(rsTblName);
}
std::string DB_Dll::StripBrackets(const std::string &rsObjName) const
{
    return data::StripBrackets(rsObjName);
}
std::string DB_Dll::StripOwner(std::string &rsTblName) const
{
    return data::StripOwner(rsTblName);
}
std::string DB_Dll::StripFileName(const std::string &rsFileName) const
{
    return data::StripFileName(rsFileName);
}

// The provider names come from the data:: functions, unchanged.
std::string DB_Dll::pJETOLEDB40() const
{
    return data::pJETOLEDB40();
}
std::string DB_Dll::pJETOLEDB35() const
{
    return data::pJETOLEDB35();
}
std::string DB_Dll::pSQLOLEDB() const
{
    return data::pSQLOLEDB();
}

// The value quoting is entirely data::SQLValue2 and data::SQLValue, with "'" as the default kind.
std::string DB_Dll::SQLValue2(const rt::Variant &valor, const std::string &Tipo) const
{
    return data::SQLValue2(valor, Tipo);
}
std::string DB_Dll::SQLValue(const rt::Variant &valor, const std::string &Tipo) const
{
    return data::SQLValue(valor, Tipo);
}
