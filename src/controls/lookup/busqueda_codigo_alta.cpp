// The lookup box's direct add: a new row of the box's table from the typed
// description, numbered one above the table's highest code that starts with
// a blank or a 9, with the extra columns of a condition of sale or a
// maintenance record, and the tax and account rows of a new motive.
//
// Safety: the typed description, the code, the account and the date enter
// the duplicate check and the insert as bound parameters; the motive rows'
// values copied from the model row, and the statement shown in a message,
// are written in through data::SQLValue's escaping. Table and column names
// come from the box's sources only.
#include "controls/lookup/busqueda_codigo.h"

#include "controls/lookup/rutinas_busqueda.h"
#include "data/date_literal.h"
#include "data/sql_value.h"
#include "platform/adodb/command.h"
#include "platform/adodb/recordset.h"
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/strings.h"
#include "platform/ui/dialog_service.h"

#include <vector>

namespace lookup {

namespace {

const char *const kCRLF = "\r\n";
const char *const kErrorAlta = "ERROR EN EL ALTA DIRECTA, UTILICE LA OPCION DEL MENÚ CORRESPONDIENTE.";

std::string literal(const std::string &valor)
{
    return data::SQLValue(rt::Variant(valor), "'");
}

// The columns of a motive's tax and account rows, in statement order: the
// motive's code and the VAT condition, then the columns copied from the model row.
const std::vector<std::string> &columnasVentas()
{
    static const std::vector<std::string> columnas = {
        "IdMotivoVta",  "CondIva",      "Repuestos",     "Servicios",     "Otros",           "V_DFI_CTAVTA",
        "V_DFI_IMPINT", "V_DFI_PERCIB", "V_DFI_PERCIVA", "V_DFI_PERCGAN", "V_DFI_DESCUENTO", "C_CFI_CTACPRA",
        "C_CFI_IMPINT", "C_CFI_PERCIB", "C_CFI_PERCIVA", "C_CFI_PERCGAN", "C_CFI_DESCUENTO", "PG_DESCUENTO",
        "PG_RETGAN",    "PG_RETIB",     "PG_RETIVA",     "PG_ANTICIPOS",  "CB_DESCUENTO",    "CB_RETGAN",
        "CB_RETIB",     "CB_RETIVA",    "CB_ANTICIPOS",  "DFI_IVARI",     "DFI_IVARNI",      "COSTO_MERCADERIA",
        "V_DFI_IMPITC"};
    return columnas;
}

const std::vector<std::string> &columnasCompras()
{
    static const std::vector<std::string> columnas = {
        "IdMotivoCpra", "CondIva",      "Repuestos",     "Servicios",     "Otros",           "V_DFI_CTAVTA",
        "V_DFI_IMPINT", "V_DFI_PERCIB", "V_DFI_PERCIVA", "V_DFI_PERCGAN", "V_DFI_DESCUENTO", "C_CFI_CTACPRA",
        "C_CFI_IMPINT", "C_CFI_PERCIB", "C_CFI_PERCIVA", "C_CFI_PERCGAN", "C_CFI_DESCUENTO", "PG_DESCUENTO",
        "PG_RETGAN",    "PG_RETIB",     "PG_RETIVA",     "PG_ANTICIPOS",  "CB_DESCUENTO",    "CB_RETGAN",
        "CB_RETIB",     "CB_RETIVA",    "CB_ANTICIPOS",  "CFI_IVARI",     "CFI_IVARNI",      "C_CFI_IMPITC",
        "CFI_IVARI1",   "CFI_IVARI2"};
    return columnas;
}

} // namespace

void BusquedaCodigo::imgMas_Click()
{
    // The insert as it ran, values written in: the error messages show it.
    std::string sentencia;
    try {
        const std::string descripcionEscrita = rt::Trim(controles_->TxtBusqueda().Text());
        if (descripcionEscrita.empty() || rt::Trim(tabla_).empty())
            return;
        adodb::Connection &cn = Conexion();
        auto ejecutar = [&](const std::string &sql, const std::vector<std::string> &valores, long *filas = nullptr) {
            adodb::Command cmd;
            cmd.setActiveConnection(cn);
            cmd.setCommandType(adodb::CommandType::Text);
            cmd.setCommandText(sql);
            for (const std::string &v : valores)
                cmd.parameters().append(parametroTexto(v));
            return cmd.execute(filas);
        };

        // A description already stored, but for outer blanks, is not added twice.
        adodb::Recordset existe = ejecutar("SELECT " + CampoDescripcion + " FROM " + tabla_ + " where ltrim(rtrim(" +
                                               CampoDescripcion + ")) = ? ",
                                           {descripcionEscrita});
        if (!existe.eof()) {
            ui::dialogs().msgBox("El detalle ingresado ya existe, seleccionelo de la lista", vb::OKOnly, {});
            return;
        }
        existe.close();

        adodb::Recordset maximo =
            ejecutar("SELECT MAX(" + CampoCodigo + ") as " + CampoCodigo + " FROM " + tabla_ + " where (left(" +
                         CampoCodigo + ",1) = ' ' or left(" + CampoCodigo + ",1) = '9') ",
                     {});
        std::int32_t numero = 1;
        if (!maximo.eof()) {
            const rt::Variant mayor = maximo[CampoCodigo].value();
            if (!mayor.isNull())
                numero = rt::CLng(rt::Variant(rt::Val(rt::Variant(mayor.toString())))) + 1;
        }
        maximo.close();
        // Only codes starting with a blank or a 9 are numbered, so a code that
        // outgrew its width ("1000" after " 999") would be computed again on
        // every add: the number grows past the codes already taken.
        for (;;) {
            adodb::Recordset tomado =
                ejecutar("SELECT " + CampoCodigo + " FROM " + tabla_ + " where ltrim(rtrim(" + CampoCodigo + ")) = ? ",
                         {std::to_string(numero)});
            if (tomado.eof())
                break;
            ++numero;
        }

        std::string nuevo = std::to_string(numero);
        if (static_cast<int>(nuevo.size()) < LargoCodigo)
            nuevo = rt::Space(LargoCodigo - static_cast<long>(nuevo.size())) + nuevo;
        const std::string descripcion =
            Funciones().QuitaCaracter(Funciones().CompletaDerecha(descripcionEscrita, 50), ",", "'");

        std::string sql;
        std::vector<std::string> valores = {nuevo, descripcion};
        if (igual(tabla_, "V_TA_Cpra_Vta")) {
            const std::string hoy = data::sqlDateLiteral(rt::Date());
            sql = "INSERT INTO " + tabla_ + "(" + CampoCodigo + "," + CampoDescripcion +
                  ",CantidadDias,HabilitadoPara,DtoMaximo,FechaHora_Grabacion) VALUES (?,?,1,'VC',100," + hoy + ")";
            sentencia = "INSERT INTO " + tabla_ + "(" + CampoCodigo + "," + CampoDescripcion +
                        ",CantidadDias,HabilitadoPara,DtoMaximo,FechaHora_Grabacion) VALUES (" + literal(nuevo) + "," +
                        literal(descripcion) + ",1,'VC',100," + hoy + ")";
        } else if (igual(tabla_, "V_MA_MANTENIMIENTOS")) {
            valores.push_back(rt::Trim(Cuenta));
            sql = "INSERT INTO " + tabla_ + "(" + CampoCodigo + "," + CampoDescripcion + ", CUENTA) VALUES (?,?,?)";
            sentencia = "INSERT INTO " + tabla_ + "(" + CampoCodigo + "," + CampoDescripcion + ", CUENTA) VALUES (" +
                        literal(nuevo) + "," + literal(descripcion) + "," + literal(rt::Trim(Cuenta)) + ")";
        } else {
            sql = "INSERT INTO " + tabla_ + "(" + CampoCodigo + "," + CampoDescripcion + ") VALUES (?,?)";
            sentencia = "INSERT INTO " + tabla_ + "(" + CampoCodigo + "," + CampoDescripcion + ") VALUES (" +
                        literal(nuevo) + "," + literal(descripcion) + ")";
        }
        long filas = 0;
        ejecutar(sql, valores, &filas);
        if (filas < 1) {
            ui::dialogs().msgBox(std::string(kErrorAlta) + kCRLF + tabla_ + kCRLF + sentencia, vb::OKOnly, {});
            return;
        }

        controles_->TxtBusqueda().setText(nuevo);
        if (igual(tabla_, "V_TA_MotivoVta") || igual(tabla_, "V_TA_MotivoCpra"))
            AltaCuentasMotivo(nuevo, igual(tabla_, "V_TA_MotivoVta"));
        bool desdeTxt = true;
        ObtieneCodigo(desdeTxt);
    } catch (const std::exception &) {
        ui::dialogs().msgBox(std::string(kErrorAlta) + kCRLF + tabla_ + sentencia, vb::OKOnly, {});
    }
}

void BusquedaCodigo::AltaCuentasMotivo(const std::string &codigo, bool ventas)
{
    adodb::Recordset modelo;
    modelo.open(ventas ? "SELECT top 1 * FROM V_TA_Input_Ventas order by idMotivoVta asc"
                       : "SELECT top 1 * FROM V_TA_Input_compras order by idMotivoCpra asc",
                Conexion());
    if (modelo.eof())
        return;
    const std::vector<std::string> &columnas = ventas ? columnasVentas() : columnasCompras();
    std::string nombres;
    for (const std::string &c : columnas)
        nombres += (nombres.empty() ? "" : ",") + ("[" + c + "]");
    std::string copiados;
    for (std::size_t i = 2; i < columnas.size(); ++i)
        copiados += "," + literal(FieldVal(modelo[columnas[i]]).toString());

    std::string lote;
    for (int condicion = 1; condicion <= 8; ++condicion) {
        const std::string valores =
            "(" + literal(codigo) + "," + literal("   " + std::to_string(condicion)) + copiados + ")";
        lote += kCRLF;
        lote += ventas ? "INSERT INTO [dbo].[V_TA_Input_Ventas](" + nombres + ") Values " + valores
                       : "INSERT INTO V_TA_Input_Compras (" + nombres + ") vALUES " + valores;
    }
    modelo.close();
    Conexion().execute(lote);
}

} // namespace lookup
