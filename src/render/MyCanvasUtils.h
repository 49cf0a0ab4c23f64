#pragma once

#include "store/uMmUnits.h"

#include <QtGlobal>

class QFont;
class QPagedPaintDevice;
class QPainter;
class QString;
class TDtkFont;

/**
 * The measurements of the device a composition draws on, travelling with
 * every drawing call: the screen (its pixels per inch and the preview's
 * zoom) or a printer (its resolution and printing offsets, and the shift
 * calibrated for that printer). Nothing else decides where a millimetre
 * lands.
 */
struct TMmDevice
{
  TDrawTarget Target = dtScreen;

  /// Screen: the preview's zoom (1.0 = real size on a 96-pixel-per-inch
  /// screen), the screen's logical pixels per inch, and the pixels per
  /// millimetre they give (both always equal; ScreenDevice sets them).
  double ZoomFactor = 1.0;
  double ScreenPixelsPerInch = 96.0;
  double ScreenScaleX = 96.0 / 25.4;
  double ScreenScaleY = 96.0 / 25.4;

  /// Printer: device pixels per inch, horizontally and vertically.
  int PrinterDpiX = 600;
  int PrinterDpiY = 600;
  /// Printer: the distance from the paper's edge to the printer's pixel 0, in inches.
  double PrinterOffsetLeft = 0.0;
  double PrinterOffsetTop = 0.0;
  /// Printer: the whole print moved by this much (millimetres; a positive X
  /// to the right, a positive Y down), to make up for how the printer feeds.
  double ShiftXMm = 0.0;
  double ShiftYMm = 0.0;
};

/// The screen's logical pixels per inch (96 when there is no screen).
double ScreenPixelsPerInch();
/// The screen at a zoom: ScreenScaleX/Y = dpi x zoom / 25.4.
TMmDevice ScreenDevice(double zoom, double pixelsPerInch = ScreenPixelsPerInch());
/// A printer of that resolution with no offsets and no shift.
TMmDevice PrinterDevice(int dpiX, int dpiY);

/// The shift in whole device pixels: round(ShiftXMm / 25.4 x PrinterDpiX),
/// halves to even.
int ShiftToPrinterX(const TMmDevice &device);
int ShiftToPrinterY(const TMmDevice &device);
/// Millimetres from the paper's left edge to the printer's device pixels:
/// round((mm / 25.4 - PrinterOffsetLeft) x PrinterDpiX), halves to even,
/// plus ShiftToPrinterX: the shift moves every position by the same number
/// of pixels, so the print moves whole.
int MmToPrinterX(const TMmDevice &device, double mm);
/// Millimetres from the paper's top edge to the printer's device pixels
/// (plus ShiftToPrinterY).
int MmToPrinterY(const TMmDevice &device, double mm);
/// Millimetres to the screen's pixels at the device's scale, halves to even.
int MmToScreenX(const TMmDevice &device, double mm);
int MmToScreenY(const TMmDevice &device, double mm);

// Millimetre drawing primitives. Positions are millimetres from the paper's
// left and top edges; on the screen they are scaled by ScreenScaleX/Y, on the
// printer converted by MmToPrinterX/Y. Text is drawn in the painter's current
// font and pen with its character cell (ascent + descent) resting on the line
// y. A target other than dtScreen and dtPrinter draws nothing.

/// Left-aligned text starting at x, cell bottom on y.
void TextOutMM(QPainter &canvas, const TMmDevice &device, int xMm, const QString &text, double yMm);
/// Text centred on the column centreXMm, cell bottom on y.
void TextOutCentredMM(QPainter &canvas, const TMmDevice &device, int centreXMm, const QString &text, double yMm);
/// Text centred on the middle of the span pos.X .. pos.X + pos.L, cell bottom on pos.Y.
void TextOutInSpanMM(QPainter &canvas, const TMmDevice &device, TLinePos pos, const QString &text);

/// Moves the pen of the canvas's paint device to (x, y). Screen only.
void MoveToMM(QPainter &canvas, const TMmDevice &device, int xMm, double yMm);
/// Draws with the current pen from the pen position to (x, y), which then
/// becomes the pen position. Screen only.
void LineToMM(QPainter &canvas, const TMmDevice &device, int xMm, double yMm);
/// A horizontal line along the span of pos with the current pen, on the
/// screen only: lines belong to the grey imitation and are never printed.
void DrawLineMM(QPainter &canvas, const TMmDevice &device, TLinePos pos);

/// A line from (x1, y1) to (x2, y2) with the current pen, on the printer
/// only (MmToPrinterX/Y, so the shift applies): the test page's lines.
void DrawPrintedLineMM(QPainter &canvas, const TMmDevice &device, double x1Mm, double y1Mm, double x2Mm, double y2Mm);
/// Text on the printer only, its character cell placed by `alignment` on
/// (x, y): Qt::AlignLeft, AlignHCenter or AlignRight says which of the
/// cell's left edge, middle or right edge lies on x; Qt::AlignTop,
/// AlignVCenter or AlignBottom which of its top, middle or bottom on y.
void TextOutPrintedMM(QPainter &canvas, const TMmDevice &device, double xMm, double yMm, const QString &text,
                      Qt::Alignment alignment);

/// The screen pixel height of a font of `points` at the device's zoom:
/// round(points x ScreenPixelsPerInch / 72), then x ZoomFactor, rounded.
int ScreenFontPixelHeight(const TMmDevice &device, double points);
/// Makes `font` the canvas's font. On the screen its point size becomes a
/// pixel height (ScreenFontPixelHeight); on the printer the point size is
/// kept and the printer's painter turns it into its own pixels. A font that
/// carries a pixel height instead of a point size is scaled by the zoom on
/// the screen and used as it is on the printer.
void ApplyFontMM(QPainter &canvas, const TMmDevice &device, const QFont &font);
/// Makes `font` the canvas's font with a character height (the em height,
/// internal leading excluded) of `charHeightPx` screen pixels scaled by the
/// zoom: the grey imitation's "font height -13" of the back side.
void ApplyCharHeightFont(QPainter &canvas, const TMmDevice &device, const QFont &font, int charHeightPx);
/// Applies the font as ApplyFontMM does and sets the painter's pen colour to
/// the font's colour, keeping the pen's width and style.
void ApplyDtkFontMM(QPainter &canvas, const TMmDevice &device, const TDtkFont &font);
