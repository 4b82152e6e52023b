#include "report_form/contable_cuentas.h"

#include "data/db_dll.h"
#include "platform/adodb/command.h"
#include "platform/adodb/recordset.h"
#include "platform/runtime/strings.h"

namespace contable {

bool ExisteCuenta(const adodb::Connection &cnn, const std::string &Cuenta)
{
    const std::string codigo = rt::Trim(Cuenta);
    if (codigo.empty())
        return false;
    adodb::Command cmd;
    cmd.setActiveConnection(cnn);
    cmd.setCommandType(adodb::CommandType::Text);
    // A title account takes no entries: as an upper bound it stands for the
    // accounts under it, so it must not count here or the request would
    // select the title alone (and an empty account range selects nothing).
    cmd.setCommandText("SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO = ? AND TITULO = 0");
    cmd.parameters().append(
        cmd.createParameter({}, adodb::DataType::Variant, adodb::ParameterDirection::Input, 0, rt::Variant(codigo)));
    adodb::Recordset rs = cmd.execute();
    const bool existe = !rs.eof() && rs[0].value().toString() != "0";
    rs.close();
    return existe;
}

} // namespace contable

namespace report_form {

bool CuentasDelEjercicio::ExisteCuenta(const std::string &Cuenta)
{
    return contable::ExisteCuenta(cnn_ ? *cnn_ : DB_Dll::shared().gCnn, Cuenta);
}

} // namespace report_form
