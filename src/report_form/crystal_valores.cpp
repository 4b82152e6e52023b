#include "report_form/crystal_valores.h"

#include "platform/errors/error.h"
#include "report_form/frm_rt_crystal2.h"
#include "report_form/relay_box.h"
#include "report_form/rt_crystal2.h"

namespace report_form {

void CrystalAsignarValores(const std::string &Parametro, const rt::Variant &Valor)
{
    RT_Crystal2::CrystalAsignarValor(Parametro, Valor);
}

rt::Variant CrysLeerValores(const std::string &Parametro)
{
    try {
        return frm_RT_Crystal2::instance().CrystalReport1.property(Parametro);
    } catch (const rt::Error &e) {
        showRelayError(e);
        return {};
    }
}

} // namespace report_form
