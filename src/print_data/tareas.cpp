// Task rows of a voucher: its task lines (with a second row for an RTF
// additional description) or, when one task without lines is asked for, the
// diary entries of that task.
#include "data/db_dll.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/strings.h"
#include "platform/utility/dll_funciones.h"
#include "print_data/literales.h"
#include "print_data/pasos_comprobante.h"
#include "print_data/regla_errores.h"
#include "print_data/textos_rtf.h"
#include "print_data/valores_fila.h"
#include "services/campos_pendientes.h"
#include "services/fmt_moneda.h"
#include "services/formato_horas.h"
#include "services/statement_builder.h"

#include <array>

namespace printdata {
namespace {

constexpr const char *Crlf = "\r\n";

std::string textoHoras(const ArmadoComprobante &a, const rt::Variant &minutos)
{
    if (a.OcultaHorasOT && igual(a.TC, "OT"))
        return std::string(6, ' ');
    std::int32_t horas = 0;
    std::int32_t resto = 0;
    return ModGlobal::FormatoHoras(rt::CDbl(minutos), horas, resto, false);
}

std::string importe(adodb::Recordset &rs, const char *nombre)
{
    return dinero(texto(rs, nombre));
}

// Columna1 .. Columna7 of one 'TA' row.
using Columnas = std::array<std::string, 7>;

void insertaFila(const ArmadoComprobante &a, const Columnas &columnas)
{
    std::vector<ModGlobal::CampoValor> pares = identidadFila(a, "TA");
    for (std::size_t i = 0; i < columnas.size(); ++i)
        pares.push_back({"Columna" + std::to_string(i + 1), comillas(columnas[i])});
    printdata::insertaFila(std::move(pares));
}

// The rows of this voucher, workstation and task, newest last.
std::string filasDeLaTarea(const ArmadoComprobante &a, const std::string &idTarea)
{
    return " FROM AUX_MV_CPTE WHERE TC=" + comillas(a.TC) + " AND IDCOMPROBANTE=" + comillas(a.IdComprobante()) +
           " AND USUARIO=" + comillas(a.ClaveFilaRecortada()) + " AND TIPO='TA' AND COLUMNA1=" + comillas(idTarea);
}

bool esRtf(const std::string &texto)
{
    const std::string t = rt::Trim(texto);
    return rt::InStr(1, t, "{\\rtf1\\ansi", rt::CompareMode::Text) > 0 ||
           rt::InStr(1, t, "{\\rtf1\\fbidis", rt::CompareMode::Text) > 0;
}

// The second row of a task line: its RTF description, written as a field
// value behind the line's own row.
void agregaDescripcionAdicional(const ArmadoComprobante &a, adodb::Recordset &linea, const std::string &idTarea,
                                rt::StepRunner &run)
{
    DB_Dll &db = DB_Dll::shared();
    std::string id;
    run([&] {
        adodb::Recordset maximo;
        db.AbrirRecordset("SELECT MAX(ID) as id" + filasDeLaTarea(a, idTarea), maximo);
        if (maximo.state() == adodb::ObjectState::Open && !maximo.eof())
            id = Dll_Funciones().ValorCampo(rt::Variant(maximo["id"])).toString();
        db.CierraRecordset(maximo);
    });
    run([&] {
        adodb::Recordset fila;
        db.AbrirRecordset("SELECT * FROM AUX_MV_CPTE WHERE id = " + numero(id), fila, nullptr,
                          adodb::CursorType::Dynamic, adodb::LockType::Optimistic);
        if (fila.state() != adodb::ObjectState::Open)
            return;
        if (!fila.eof()) {
            std::string rtf = rt::Variant(linea["descripcionadicional"]).toString();
            fila.addNew();
            fila["Usuario"] = rt::Variant(a.ClaveFila);
            fila["TC"] = rt::Variant(a.TC);
            fila["idcomprobante"] = rt::Variant(a.IdComprobante());
            fila["IdComplemento"] = rt::Variant(a.Complemento);
            fila["Tipo"] = rt::Variant("TA");
            fila["COLUMNA1"] = rt::Variant(idTarea);
            fila["COLUMNA2"] = rt::Variant(ModGlobal::QuitaAcentosRtf(rtf));
            fila["COLUMNA3"] = rt::Variant(std::string());
            for (const char *c : {"COLUMNA4", "COLUMNA5", "COLUMNA6", "COLUMNA7"})
                fila[c] = rt::Variant("0");
            fila.update();
        }
        db.CierraRecordset(fila);
    });
}

std::string tituloTareas(const ArmadoComprobante &a)
{
    const std::string tc = rt::Trim(a.TC);
    return igual(tc, "PR") || igual(tc, "OT") ? "Detalles de Tareas a Realizar" : "Detalles de Tareas Realizadas";
}

void filasDeLineas(const ArmadoComprobante &a, adodb::Recordset &lineas, rt::StepRunner &run)
{
    AgregaTituloSeccion(a, tituloTareas(a));
    recorre(lineas, run, [&] {
        std::string idTarea;
        bool escrita = false;
        run([&] {
            idTarea = rt::Trim(texto(lineas, "IDTAREA"));
            insertaFila(a,
                        {idTarea, rt::Trim(texto(lineas, "Descripcion")), " ",
                         textoHoras(a, Dll_Funciones().ValorCampo(rt::Variant(lineas["Horas"]))),
                         importe(lineas, "ValorHora"), importe(lineas, "Total"), importe(lineas, "valorHora_S_Iva")});
            escrita = DB_Dll::shared().gCnn.errors().empty();
        });
        bool rtf = false;
        run([&] { rtf = escrita && esRtf(texto(lineas, "descripcionadicional")); });
        if (rtf)
            agregaDescripcionAdicional(a, lineas, idTarea, run);
    });
}

// Puts the whole RTF text of a diary entry into the newest row of its task
// when the observation could not travel with the row's statement.
void completaDiario(const ArmadoComprobante &a, const std::string &idTarea, const std::string &texto,
                    rt::StepRunner &run)
{
    DB_Dll &db = DB_Dll::shared();
    run([&] {
        adodb::Recordset filas;
        db.AbrirRecordset("SELECT *" + filasDeLaTarea(a, idTarea) + " ORDER BY ID DESC", filas, nullptr,
                          adodb::CursorType::Dynamic, adodb::LockType::Optimistic);
        if (filas.state() == adodb::ObjectState::Open && !filas.eof()) {
            filas["COLUMNA2"] = rt::Variant(texto);
            filas.update();
        }
        db.CierraRecordset(filas);
    });
}

void filasDeDiario(const ArmadoComprobante &a, adodb::Recordset &diario, rt::StepRunner &run)
{
    AgregaTituloSeccion(a, tituloTareas(a));
    recorre(diario, run, [&] {
        std::string idTarea;
        std::string completo;
        bool apostrofo = false;
        bool escrita = false;
        run([&] {
            idTarea = rt::Trim(texto(diario, "IDTAREA"));
            const std::string descripcion = rt::Trim(texto(diario, "Descripcion"));
            const std::string observaciones = texto(diario, "Observaciones");
            const std::string inicio = "{\\rtf1\\ansi " + descripcion + Crlf + " ";
            // The observation is an RTF document of its own: it goes inside
            // the group opened here, which therefore stays open.
            std::string columna2;
            if (Dll_Funciones().LimpiaTexto(rt::Trim(observaciones)).empty()) {
                columna2 = descripcion;
            } else if (ModGlobal::TieneApostrofo(observaciones)) {
                apostrofo = true;
                columna2 = inicio;
                completo = inicio + observaciones;
            } else {
                columna2 = inicio + observaciones;
            }
            insertaFila(a, {idTarea, columna2, " ",
                            textoHoras(a, Dll_Funciones().ValorCampo(rt::Variant(diario["Minutos"]))), "0", "0", "0"});
            escrita = DB_Dll::shared().gCnn.errors().empty();
        });
        if (apostrofo && escrita)
            completaDiario(a, idTarea, completo, run);
    });
}

} // namespace

void AgregaTareas(const ArmadoComprobante &a)
{
    rt::StepRunner run = pasaPorAlto();
    const std::string filtro = a.IdTarea.empty() ? "" : " and idtarea = " + comillas(a.IdTarea);

    adodb::Recordset lineas;
    if (abreConFilas("SELECT * FROM V_MV_CPTETAREAS  " + a.Condicion + filtro + " ORDER BY ID ", lineas, run)) {
        filasDeLineas(a, lineas, run);
        return;
    }
    if (a.IdTarea.empty())
        return;
    adodb::Recordset diario;
    if (abreConFilas("SELECT * FROM V_MV_DIARIOS " + a.Condicion + filtro + " ORDER BY ID ", diario, run))
        filasDeDiario(a, diario, run);
}

} // namespace printdata
