/*
 * Splits "|"-separated lists of batches and their quantities, then joins the batches whose
 * quantity is above zero. The errors of both routines go to the data-access object's handler under
 * the routine's name.
 */
#include "print_data/series_lotes.h"

#include "data/db_dll.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/errors/step_runner.h"
#include "platform/runtime/strings.h"
#include "platform/utility/dll_funciones.h"

namespace ModGlobal {
namespace {

// The character 255 of the Windows code page, as the program's texts hold it.
constexpr const char *Chr255 = "\xC3\xBF";

rt::StepRunner dialogoDatos(const char *rutina)
{
    // The handler's answer is what the runner acts on for each failing step.
    return rt::StepRunner([rutina](const rt::Error &e) {
        return DB_Dll::shared().TratamientoErrores(e, std::nullopt, std::string(rutina));
    });
}

} // namespace

void Cuenta_Series_Y_Lotes(const std::string &Texto, std::vector<std::string> &Lista)
{
    rt::StepRunner run = dialogoDatos("Cuenta_Series_Y_Lotes%");
    Lista.assign(1, std::string());
    std::string texto = rt::Trim(Texto);
    if (rt::Left(texto, 1) == "|")
        texto = rt::Mid(texto, 2);
    // The position is 1-based, and 0 means there is no separator. For "A|B", p is 2: "A" is taken,
    // "B" is left, and p becomes 2 again, so the list ends as A, B, "".
    long p = rt::InStr(texto, "|");
    if (p == 0) {
        if (!texto.empty()) {
            Lista.back() = rt::Trim(texto);
            Lista.emplace_back();
        }
        return;
    }
    while (run) {
        run([&] {
            Lista.back() = rt::Trim(rt::Left(texto, p - 1));
            Lista.emplace_back();
            texto = rt::Mid(texto, p + 1);
        });
        // A trailing "|" ends the list here, so no empty item is added before the extra element.
        if (rt::Trim(texto).empty())
            return;
        p = rt::InStr(texto, "|");
        if (p == 0)
            p = rt::Len(texto) + 1; // the last item, taken whole in the next pass
    }
}

std::string Cuenta_Series_Lotes(std::string &Lotes, std::string &Series)
{
    rt::StepRunner run = dialogoDatos("Cuenta_Series_Lotes");
    const Dll_Funciones f;
    std::vector<std::string> series;
    std::vector<std::string> lotes;
    run([&] { Lotes = f.QuitaCaracter(Lotes, Chr255); });
    run([&] { Cuenta_Series_Y_Lotes(Series, series); });
    run([&] { Cuenta_Series_Y_Lotes(Lotes, lotes); });
    // Without quantities, each batch gets an empty quantity so that the positions line up.
    if (Series.empty() && !Lotes.empty())
        series.assign(lotes.size(), std::string());
    std::string resultado;
    for (std::size_t d = 0; d < lotes.size() && run; ++d)
        run([&] {
            // A batch with no quantity at its position is skipped. Lotes "L1|L2" with Series "3|0"
            // gives "L1 ".
            if (d < series.size() && f.ValorMoneda(series[d]) > rt::Currency())
                resultado += lotes[d] + " ";
        });
    // The result is set only at the end: a routine that was left gives none.
    return run ? resultado : std::string();
}

} // namespace ModGlobal
