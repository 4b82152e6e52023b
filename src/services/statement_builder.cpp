/*
 * Builds INSERT and UPDATE statements from the list of column and value pairs kept in
 * gCamposPendientes. AgregaCampo appends one pair, or starts a fresh one-pair list when asked.
 * ArmaSentencia turns a list into a statement and appends it to the caller's batch.
 * ArmaValoresInsert appends only the column and value part to a statement the caller has begun.
 * After building, each of them resets the shared list unless told to keep it.
 */
#include "services/statement_builder.h"

#include "data/sql_value.h"
#include "platform/errors/error.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/variant.h"
#include "platform/utility/dll_funciones.h"
#include "services/campos_pendientes.h"

namespace ModGlobal {

namespace {

// Every misuse of the lists below raises the runtime's subscript-out-of-range error.
[[noreturn]] void indexError()
{
    throw rt::Error::runtime(rt::errnum::SubscriptOutOfRange);
}

// A list that was never created, or that holds no pairs, is refused before any text is built.
const std::vector<CampoValor> &existing(const CamposPendientes &campos)
{
    if (!campos || campos->empty())
        indexError();
    return *campos;
}

std::string columnList(const std::vector<CampoValor> &pairs)
{
    std::string out;
    for (std::size_t i = 0; i < pairs.size(); ++i)
        out += (i ? "," : "") + pairs[i].Campo;
    return out;
}

std::string valueList(const std::vector<CampoValor> &pairs)
{
    std::string out;
    for (std::size_t i = 0; i < pairs.size(); ++i)
        out += (i ? "," : "") + pairs[i].Valor;
    return out;
}

std::string assignmentList(const std::vector<CampoValor> &pairs)
{
    std::string out;
    for (std::size_t i = 0; i < pairs.size(); ++i)
        out += (i ? "," : "") + pairs[i].Campo + " = " + pairs[i].Valor;
    return out;
}

} // namespace

// Each branch that does not raise leaves a new blank pair last, and the lines below fill it;
// adding to a list that was never started raises instead.
void AgregaCampo(const std::string &campo, std::string &valor, const std::string &delimitador, bool nuevaSentencia)
{
    if (nuevaSentencia)
        gCamposPendientes.emplace(1);
    else if (!gCamposPendientes)
        indexError();
    else
        gCamposPendientes->emplace_back();

    // Single quotes are removed from the value before it is delimited, in the caller's variable
    // too: "O'Hara" becomes "OHara".
    valor = Dll_Funciones().QuitaCaracter(valor, "'");

    CampoValor &pair = gCamposPendientes->back();
    pair.Campo = campo;
    // The word null in any letter case becomes the bare keyword Null; any other value goes through
    // SQLValue with the given delimiter.
    pair.Valor = rt::UCase(valor) == "NULL" ? std::string("Null") : data::SQLValue(rt::Variant(valor), delimitador);
}

void AgregaCampo(const std::string &campo, const std::string &valor, const std::string &delimitador,
                 bool nuevaSentencia)
{
    std::string copy = valor;
    AgregaCampo(campo, copy, delimitador, nuevaSentencia);
}

void ArmaSentencia(const CamposPendientes &campos, std::vector<std::string> &sentencias, const std::string &tabla,
                   bool actualizar, std::string &condicion, bool mantenerCampos)
{
    const std::vector<CampoValor> &pairs = existing(campos);
    // A list the caller never created cannot grow.
    if (sentencias.empty())
        indexError();

    std::string statement;
    if (actualizar) {
        // A condition without WHERE, in any letter case, gets " WHERE " put in front and written
        // back to the caller: "id = 5" becomes " WHERE id = 5".
        if (rt::InStr(1, condicion, "WHERE", rt::CompareMode::Text) == 0)
            condicion = " WHERE " + condicion;
        statement = "UPDATE " + tabla + " SET " + assignmentList(pairs) + " " + condicion;
    } else {
        statement = "INSERT INTO " + tabla + " (" + columnList(pairs) + ") VALUES (" + valueList(pairs) + ")";
    }

    sentencias.push_back(std::move(statement));
    // A blank element follows each statement, so after every call the batch ends in an empty slot.
    sentencias.emplace_back();

    // `campos` is normally gCamposPendientes itself: touched only now that the
    // statement is written.
    if (!mantenerCampos)
        gCamposPendientes.emplace(1);
}

void ArmaSentencia(const CamposPendientes &campos, std::vector<std::string> &sentencias, const std::string &tabla,
                   bool actualizar, const std::string &condicion, bool mantenerCampos)
{
    std::string copy = condicion;
    ArmaSentencia(campos, sentencias, tabla, actualizar, copy, mantenerCampos);
}

void ArmaValoresInsert(std::string &sentencia, const CamposPendientes &campos, bool borrarCampos)
{
    const std::vector<CampoValor> &pairs = existing(campos);
    sentencia += "(" + columnList(pairs) + ") VALUES (" + valueList(pairs) + ")";
    // Unlike ArmaSentencia, this leaves no list at all, so the next AgregaCampo call must start a
    // new statement or it raises.
    if (borrarCampos)
        gCamposPendientes.reset();
}

} // namespace ModGlobal
