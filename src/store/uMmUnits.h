#pragma once

#include <QString>
#include <QtGlobal>

// Units and values every layer shares: millimetre positions, the rounding
// that turns them into pixels, the drawing target, and the reading of real
// numbers typed with either decimal separator.

/// The output target of every drawing primitive and composition routine.
enum TDrawTarget { dtScreen = 0, dtPrinter = 1 };

/// One layout item's position, copied out of its line to place text:
/// X and L in whole millimetres, Y in millimetres.
struct TLinePos
{
  qint32 X = 0;
  qint32 L = 0;
  double Y = 0.0;
};

/// Rounds to the nearest whole number, halves to the even neighbour
/// (2.5 -> 2, 3.5 -> 4, -0.5 -> 0). Values beyond the range of int (and
/// NaN) are held at its ends (NaN gives 0), so no conversion can overflow.
int RoundHalfEven(double value);

/// Reads a real number written with either "." or "," as the decimal
/// separator (the other one is turned into the locale's first); `fallback`
/// when the text is no number.
double StrToFloatAnySep(const QString &text, double fallback);
