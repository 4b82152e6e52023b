// Painting of a bar's element records with QPainter: the surface, then every
// visible element in stacking order. Colours turn into Qt's here and only here.
#pragma once

#include "controls/bars/colores.h"

class QPainter;
class QColor;

namespace bars {

class MotorBarra;
struct Elemento;

QColor aQColor(Color color);
void pintarElemento(QPainter &painter, const Elemento &elemento, bool esImagen, double twipsPorPixel);
void pintarBarra(QPainter &painter, const MotorBarra &barra);

} // namespace bars
