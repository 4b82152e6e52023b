// Where the lookup box stands: over its field unless it would hide another
// field there, else beside the field's frame on the field's row.
#include "report_form/lugar_caja.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Caso
{
    std::string que;
    QRect caja;
    std::vector<QRect> campos;
    QPoint lugar;
    QRect marco = {0, 90, 325, 130}; // the frame of the box's field
};

TEST(LugarSinTaparCampos, OverTheFieldWhenFreeElseBesideTheFrameOnTheFieldsRow)
{
    // A window 800 x 500; a frame of fields from x 0 to 324; a box 260 x 160.
    const QRect ventana(0, 0, 800, 500);
    const QRect debajo(70, 135, 90, 15);
    const std::vector<Caso> casos = {
        {"nothing under it: where the lookup put it", {70, 118, 260, 160}, {{400, 118, 90, 15}}, {70, 118}},
        {"a field below: right of the frame", {70, 118, 260, 160}, {debajo}, {327, 118}},
        {"a field touching its last row", {70, 118, 260, 160}, {{70, 277, 90, 15}}, {327, 118}},
        {"a field just past its last row stays uncovered", {70, 118, 260, 160}, {{70, 278, 90, 15}}, {70, 118}},
        {"no room right of the frame: left of it",
         {410, 118, 260, 160},
         {{410, 135, 90, 15}},
         {138, 118},
         {400, 90, 200, 130}},
        {"near the bottom: raised to end inside the window", {70, 400, 260, 160}, {debajo}, {327, 340}},
        {"running off the window with nothing under it: beside the frame", {70, 400, 260, 160}, {}, {327, 340}},
        {"no free place: where the lookup put it", {70, 118, 260, 160}, {debajo, {400, 150, 20, 15}}, {70, 118}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        EXPECT_EQ(report_form::LugarSinTaparCampos(c.caja, c.marco, ventana, c.campos), c.lugar);
    }
}

} // namespace
