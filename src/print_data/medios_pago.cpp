// The means-of-payment tests. The six accounting-module tests are one scheme
// that differs per member in which key is tried first, how the second is
// tried, whether the stored code is trimmed before comparing and what is
// handed back; the table `Esquema` holds those differences.
#include "print_data/medios_pago.h"

#include "data/db_dll.h"
#include "platform/adodb/recordset.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/variant.h"
#include "platform/utility/dll_funciones.h"
#include "services/existe_cuenta.h"

#include <initializer_list>

namespace ast {

namespace {

// Which key Evalua tries first; that key is the only one tried whenever it is not the empty text.
enum class Primera { PorCodigo, PorOpcional };
// The fallback Evalua uses, chosen only when the first key is exactly "".
enum class Segunda {
    OpcionalSiHay,     // by CodigoOpcional when the trimmed optional code is not empty
    ExisteCuentaSiHay, // through ExisteCuenta, optional code first, when not empty
    CodigoSiHay,       // by Codigo when the trimmed account code is not empty
    CodigoSiempre      // by Codigo, even an empty one
};

// One row per public test; the six constants below are its only instances.
struct Esquema
{
    Primera primera;
    Segunda segunda;
    bool recortaTrasOpcional; // MedioDePago trimmed after a look-up by optional code
    bool devuelveCodigo;
    bool limpiaDescripcion;
    // Receives MedioDePago, trimmed or not as the flags decide, and the trimmed TipoVista; only
    // BancoCheque reads the second.
    bool (*prueba)(const std::string &medio, const std::string &tipoVista);
};

// Reads the field's value through ValorCampo as text.
std::string Campo(adodb::Recordset &rs, const char *nombre)
{
    return rt::CStr(Dll_Funciones().ValorCampo(rs[nombre]));
}

// Looks up ma_cuentas by the trimmed value in the named column, leaving the found row in `rs`; so
// a key of blanks searches for "".
bool Busca(adodb::Recordset &rs, const std::string &valor, const char *campo)
{
    return DB_Dll::shared().ExisteEnTabla("ma_cuentas", rt::Trim(valor), campo, &rs, rt::Variant(std::int32_t(8)), {},
                                          true);
}

// A non-empty first key is never followed by the fallback, even when it is not found. For example,
// BancoCheque with CodigoOpcional "X9" and no such account returns false without trying
// CodigoCuenta. When an account is found, Descripcion is overwritten even if the test then fails;
// when none is found, it keeps the caller's text unless limpiaDescripcion is set.
bool Evalua(const Esquema &e, const std::string &CodigoOpcional, std::string &CodigoCuenta, std::string &Descripcion)
{
    // Only EfectivoRetencion clears the description, so for the other tests a failed look-up
    // leaves the caller's text in place.
    if (e.limpiaDescripcion)
        Descripcion.clear();
    adodb::Recordset rs;
    bool hallada = false;
    bool porOpcional = false;
    const std::string &primerValor = e.primera == Primera::PorCodigo ? CodigoCuenta : CodigoOpcional;
    // The first key counts as given when it is not the empty text, blanks and all.
    if (!primerValor.empty()) {
        porOpcional = e.primera == Primera::PorOpcional;
        hallada = Busca(rs, primerValor, porOpcional ? "CodigoOpcional" : "Codigo");
    } else {
        switch (e.segunda) {
        case Segunda::OpcionalSiHay:
            if (!rt::Trim(CodigoOpcional).empty()) {
                porOpcional = true;
                hallada = Busca(rs, CodigoOpcional, "CodigoOpcional");
            }
            break;
        case Segunda::ExisteCuentaSiHay:
            if (!rt::Trim(CodigoOpcional).empty()) {
                std::string codigo = rt::Trim(CodigoOpcional);
                bool primeroOpcional = true;
                hallada = ModGlobal::ExisteCuenta(codigo, rs, true, primeroOpcional);
            }
            break;
        case Segunda::CodigoSiHay:
            if (!rt::Trim(CodigoCuenta).empty())
                hallada = Busca(rs, CodigoCuenta, "Codigo");
            break;
        case Segunda::CodigoSiempre:
            hallada = Busca(rs, CodigoCuenta, "Codigo");
            break;
        }
    }
    // The recordset is closed on this path too, before returning false.
    if (!hallada) {
        DB_Dll::shared().CierraRecordset(rs);
        return false;
    }
    std::string medio = Campo(rs, "MedioDePago");
    // Only DC and DB compare the stored code with its blanks, and only after a look-up by optional
    // code. Look-ups by Codigo or through ExisteCuenta leave porOpcional false and always trim.
    if (!porOpcional || e.recortaTrasOpcional)
        medio = rt::Trim(medio);
    const bool resultado = e.prueba(medio, rt::Trim(Campo(rs, "TipoVista")));
    Descripcion = rt::Trim(Campo(rs, "Descripcion"));
    // The four-parameter tests replace the key the caller gave with the stored code. For example,
    // optional code "X9" found returns that account's Codigo in CodigoCuenta; when nothing is
    // found, CodigoCuenta is left untouched.
    if (e.devuelveCodigo)
        CodigoCuenta = rt::Trim(Campo(rs, "Codigo"));
    DB_Dll::shared().CierraRecordset(rs);
    return resultado;
}

// Cash and the four retention codes all count, compared one by one with SameText.
const Esquema EfectivoRetencion{
    Primera::PorCodigo, Segunda::ExisteCuentaSiHay, true, false, true, [](const std::string &m, const std::string &) {
        for (const char *c : {"EF", "RI", "RG", "RB", "RO"})
            if (rt::SameText(m, c))
                return true;
        return false;
    }};
const Esquema Cheque{
    Primera::PorCodigo, Segunda::OpcionalSiHay, true, false, false, [](const std::string &m, const std::string &) {
        return rt::SameText(m, "CH");
    }};
const Esquema Tarjeta{
    Primera::PorCodigo, Segunda::OpcionalSiHay, true, false, false, [](const std::string &m, const std::string &) {
        return rt::SameText(m, "TJ");
    }};
// Both the view type BC and the means CH must match.
const Esquema BancoCheque{
    Primera::PorOpcional, Segunda::CodigoSiHay, true, true, false, [](const std::string &m, const std::string &v) {
        return rt::SameText(v, "BC") && rt::SameText(m, "CH");
    }};
// With both keys empty, a look-up by Codigo "" is still made.
const Esquema DC{
    Primera::PorOpcional, Segunda::CodigoSiempre, false, true, false, [](const std::string &m, const std::string &) {
        return rt::SameText(m, "DC");
    }};
const Esquema DB{
    Primera::PorOpcional, Segunda::CodigoSiHay, false, true, false, [](const std::string &m, const std::string &) {
        return rt::SameText(m, "DB");
    }};

} // namespace

bool EsMedioPagoEfectivoRetencion(const std::string &CodigoOpcional, std::string &Descripcion,
                                  const std::string &CodigoCuenta)
{
    // A local copy binds to Evalua's non-const parameter; devuelveCodigo is false here, so nothing
    // is written back anyway.
    std::string codigo = CodigoCuenta;
    return Evalua(EfectivoRetencion, CodigoOpcional, codigo, Descripcion);
}

bool EsMedioPagoCH(const std::string &CodigoOpcional, std::string &Descripcion, const std::string &CodigoCuenta)
{
    std::string codigo = CodigoCuenta;
    return Evalua(Cheque, CodigoOpcional, codigo, Descripcion);
}

bool EsMedioPagoTJ(const std::string &CodigoOpcional, std::string &Descripcion, const std::string &CodigoCuenta)
{
    std::string codigo = CodigoCuenta;
    return Evalua(Tarjeta, CodigoOpcional, codigo, Descripcion);
}

bool EsMedioPagoBancoCheque(const std::string &CodigoOpcional, std::string &CodigoCuenta, const std::string &,
                            std::string &Descripcion)
{
    return Evalua(BancoCheque, CodigoOpcional, CodigoCuenta, Descripcion);
}

bool EsMedioPagoDC(const std::string &CodigoOpcional, std::string &CodigoCuenta, const std::string &,
                   std::string &Descripcion)
{
    return Evalua(DC, CodigoOpcional, CodigoCuenta, Descripcion);
}

bool EsMedioPagoDB(const std::string &CodigoOpcional, std::string &CodigoCuenta, const std::string &,
                   std::string &Descripcion)
{
    return Evalua(DB, CodigoOpcional, CodigoCuenta, Descripcion);
}

} // namespace ast

namespace IMP_Recibos {

std::string EsMedioRetencion(const std::string &Cuenta, const std::string &Medio)
{
    // An empty code returns "" without a query; a code of blanks is not empty and is queried.
    if (Cuenta.empty())
        return {};
    DB_Dll &db = DB_Dll::shared();
    adodb::Recordset rs;
    db.AbrirRecordset("select * from ma_cuentas where codigo = " + db.SQLValue(rt::Variant(Cuenta), "'") +
                          " and MedioDePago = " + db.SQLValue(rt::Variant(Medio), "'"),
                      rs, nullptr, adodb::CursorType::ForwardOnly, adodb::LockType::ReadOnly, -1, true);
    // A recordset left closed by a failed open raises here, for the caller's handler.
    const bool ninguna = rs.bof();
    db.CierraRecordset(rs);
    // On an open recordset, bof means no row matched. A match returns the input, e.g. "C1" whose
    // MedioDePago is RI gives "C1".
    return ninguna ? std::string() : Cuenta;
}

// The four wrappers differ only in the code passed.
std::string EsMedioRI(const std::string &Cuenta)
{
    return EsMedioRetencion(Cuenta, "RI");
}
std::string EsMedioRG(const std::string &Cuenta)
{
    return EsMedioRetencion(Cuenta, "RG");
}
std::string EsMedioRB(const std::string &Cuenta)
{
    return EsMedioRetencion(Cuenta, "RB");
}
std::string EsMedioRO(const std::string &Cuenta)
{
    return EsMedioRetencion(Cuenta, "RO");
}

} // namespace IMP_Recibos
