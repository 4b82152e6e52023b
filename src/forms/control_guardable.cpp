/*
 * Gives every property of ControlGuardable a default body that throws rt::errnum::NotSupported, so
 * a subclass overrides only the properties its kind of control has, and the saved-values routines
 * can catch that one error to skip the rest. FormularioGuardable::Control looks a control up by
 * name over whatever Controles() returns, and throws the same error when nothing matches.
 */
#include "forms/control_guardable.h"

#include "platform/errors/error.h"
#include "platform/runtime/strings.h"

namespace forms {
namespace {

// Marked noreturn, so the bodies below that return a value can end on this call without a return
// statement.
[[noreturn]] void sinPropiedad()
{
    throw rt::Error::runtime(rt::errnum::NotSupported);
}

} // namespace

std::string ControlGuardable::DataField() const
{
    sinPropiedad();
}
std::string ControlGuardable::Text() const
{
    sinPropiedad();
}
void ControlGuardable::setText(const std::string &)
{
    sinPropiedad();
}
rt::Variant ControlGuardable::Value() const
{
    sinPropiedad();
}
void ControlGuardable::setValue(const rt::Variant &)
{
    sinPropiedad();
}
int ControlGuardable::ListIndex() const
{
    sinPropiedad();
}
void ControlGuardable::setListIndex(int)
{
    sinPropiedad();
}
int ControlGuardable::ListCount() const
{
    sinPropiedad();
}
std::string ControlGuardable::List(int) const
{
    sinPropiedad();
}
bool ControlGuardable::Selected(int) const
{
    sinPropiedad();
}
void ControlGuardable::Clear()
{
    sinPropiedad();
}
void ControlGuardable::AddItem(const std::string &)
{
    sinPropiedad();
}
bool ControlGuardable::CheckBoxes() const
{
    sinPropiedad();
}
int ControlGuardable::ColumnHeadersCount() const
{
    sinPropiedad();
}
std::string ControlGuardable::ColumnHeaderText(int) const
{
    sinPropiedad();
}
long ControlGuardable::ColumnHeaderWidth(int) const
{
    sinPropiedad();
}
void ControlGuardable::setColumnHeaderWidth(int, long)
{
    sinPropiedad();
}
int ControlGuardable::ColumnHeaderPosition(int) const
{
    sinPropiedad();
}
void ControlGuardable::setColumnHeaderPosition(int, int)
{
    sinPropiedad();
}
long ControlGuardable::PageSize() const
{
    sinPropiedad();
}
void ControlGuardable::setPageSize(long)
{
    sinPropiedad();
}
std::string ControlGuardable::CamposSel() const
{
    sinPropiedad();
}
void ControlGuardable::setCamposSel(const std::string &)
{
    sinPropiedad();
}
int ControlGuardable::Cols() const
{
    sinPropiedad();
}
long ControlGuardable::ColWidth(int) const
{
    sinPropiedad();
}
void ControlGuardable::setColWidth(int, long)
{
    sinPropiedad();
}

ControlGuardable &FormularioGuardable::Control(const std::string &nombre)
{
    // StrComp in Text mode ignores letter case. The first control in Controles() order whose Name
    // matches is returned, so for the members of a control array, which share one Name, the first
    // member is the one returned.
    for (ControlGuardable *c : Controles())
        if (rt::StrComp(c->Name(), nombre, rt::CompareMode::Text) == 0)
            return *c;
    sinPropiedad();
}

} // namespace forms
