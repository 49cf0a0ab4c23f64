#include "MyCanvasUtils.h"

#include "store/uFonts.h"
#include "uPrintedTextHinting.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <climits>

double ScreenPixelsPerInch()
{
  if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
    if (const QScreen *screen = QGuiApplication::primaryScreen())
      return screen->logicalDotsPerInchY();
  return 96.0;
}

TMmDevice ScreenDevice(double zoom, double pixelsPerInch)
{
  TMmDevice device;
  device.Target = dtScreen;
  device.ZoomFactor = zoom;
  device.ScreenPixelsPerInch = pixelsPerInch;
  device.ScreenScaleY = pixelsPerInch * zoom / 25.4;
  device.ScreenScaleX = device.ScreenScaleY;
  return device;
}

TMmDevice PrinterDevice(int dpiX, int dpiY)
{
  TMmDevice device;
  device.Target = dtPrinter;
  device.PrinterDpiX = dpiX;
  device.PrinterDpiY = dpiY;
  return device;
}

int MmToScreenX(const TMmDevice &device, double mm)
{
  return RoundHalfEven(mm * device.ScreenScaleX);
}

int MmToScreenY(const TMmDevice &device, double mm)
{
  return RoundHalfEven(mm * device.ScreenScaleY);
}

namespace {

/// a - b without overflow: held within the range of int.
int Minus(int a, int b)
{
  return int(std::clamp<qint64>(qint64(a) - b, INT_MIN, INT_MAX));
}

/// a + b without overflow: held within the range of int.
int Plus(int a, int b)
{
  return int(std::clamp<qint64>(qint64(a) + b, INT_MIN, INT_MAX));
}

/// Draws text with the top-left corner of its character cell at (left, top):
/// QPainter places text by its baseline, which lies ascent pixels lower.
void TextOutAtCell(QPainter &canvas, int left, int top, const QString &text)
{
  canvas.drawText(QPoint(left, Plus(top, canvas.fontMetrics().ascent())), text);
}

/// The full character cell height, descent included (ascent + descent).
int TextHeight(QPainter &canvas)
{
  return canvas.fontMetrics().height();
}

int TextWidth(QPainter &canvas, const QString &text)
{
  return canvas.fontMetrics().horizontalAdvance(text);
}

/// The pen position of each paint device. QPainter has no pen position of its
/// own; like a canvas that belongs to its image, the position is kept per
/// device, so it survives from one painter on an image to the next. A device
/// not seen before starts at (0, 0); as the table never forgets a device,
/// and a new image may reuse a freed one's address, start a path with
/// MoveToMM.
QHash<const QPaintDevice *, QPoint> &PenPositions()
{
  static QHash<const QPaintDevice *, QPoint> positions;
  return positions;
}

} // namespace

int ShiftToPrinterX(const TMmDevice &device)
{
  return RoundHalfEven(device.ShiftXMm / 25.4 * device.PrinterDpiX);
}

int ShiftToPrinterY(const TMmDevice &device)
{
  return RoundHalfEven(device.ShiftYMm / 25.4 * device.PrinterDpiY);
}

int MmToPrinterX(const TMmDevice &device, double mm)
{
  return Plus(RoundHalfEven((mm / 25.4 - device.PrinterOffsetLeft) * device.PrinterDpiX), ShiftToPrinterX(device));
}

int MmToPrinterY(const TMmDevice &device, double mm)
{
  return Plus(RoundHalfEven((mm / 25.4 - device.PrinterOffsetTop) * device.PrinterDpiY), ShiftToPrinterY(device));
}

void TextOutMM(QPainter &canvas, const TMmDevice &device, int xMm, const QString &text, double yMm)
{
  switch (device.Target) {
  case dtScreen:
    TextOutAtCell(canvas, MmToScreenX(device, xMm), Minus(MmToScreenY(device, yMm), TextHeight(canvas)), text);
    break;
  case dtPrinter:
    TextOutAtCell(canvas, MmToPrinterX(device, xMm), Minus(MmToPrinterY(device, yMm), TextHeight(canvas)), text);
    break;
  }
}

void TextOutCentredMM(QPainter &canvas, const TMmDevice &device, int centreXMm, const QString &text, double yMm)
{
  switch (device.Target) {
  case dtScreen:
    TextOutAtCell(canvas, RoundHalfEven(centreXMm * device.ScreenScaleX - TextWidth(canvas, text) / 2.0),
                  Minus(MmToScreenY(device, yMm), TextHeight(canvas)), text);
    break;
  case dtPrinter:
    TextOutAtCell(canvas, Minus(MmToPrinterX(device, centreXMm), RoundHalfEven(TextWidth(canvas, text) / 2.0)),
                  Minus(MmToPrinterY(device, yMm), TextHeight(canvas)), text);
    break;
  }
}

void TextOutInSpanMM(QPainter &canvas, const TMmDevice &device, TLinePos pos, const QString &text)
{
  switch (device.Target) {
  case dtScreen:
    TextOutAtCell(
        canvas,
        RoundHalfEven(pos.X * device.ScreenScaleX + pos.L * device.ScreenScaleX / 2.0 - TextWidth(canvas, text) / 2.0),
        Minus(MmToScreenY(device, pos.Y), TextHeight(canvas)), text);
    break;
  case dtPrinter:
    TextOutAtCell(canvas,
                  Minus(MmToPrinterX(device, pos.X + pos.L / 2.0), RoundHalfEven(TextWidth(canvas, text) / 2.0)),
                  Minus(MmToPrinterY(device, pos.Y), TextHeight(canvas)), text);
    break;
  }
}

void MoveToMM(QPainter &canvas, const TMmDevice &device, int xMm, double yMm)
{
  PenPositions()[canvas.device()] = QPoint(MmToScreenX(device, xMm), MmToScreenY(device, yMm));
}

void LineToMM(QPainter &canvas, const TMmDevice &device, int xMm, double yMm)
{
  QPoint &pen = PenPositions()[canvas.device()];
  const QPoint to(MmToScreenX(device, xMm), MmToScreenY(device, yMm));
  canvas.drawLine(pen, to);
  pen = to;
}

void DrawLineMM(QPainter &canvas, const TMmDevice &device, TLinePos pos)
{
  if (device.Target != dtScreen)
    return;
  MoveToMM(canvas, device, pos.X, pos.Y);
  LineToMM(canvas, device, Plus(pos.X, pos.L), pos.Y);
}

void DrawPrintedLineMM(QPainter &canvas, const TMmDevice &device, double x1Mm, double y1Mm, double x2Mm, double y2Mm)
{
  if (device.Target != dtPrinter)
    return;
  canvas.drawLine(QPoint(MmToPrinterX(device, x1Mm), MmToPrinterY(device, y1Mm)),
                  QPoint(MmToPrinterX(device, x2Mm), MmToPrinterY(device, y2Mm)));
}

void TextOutPrintedMM(QPainter &canvas, const TMmDevice &device, double xMm, double yMm, const QString &text,
                      Qt::Alignment alignment)
{
  if (device.Target != dtPrinter)
    return;
  int left = MmToPrinterX(device, xMm);
  if (alignment & Qt::AlignHCenter)
    left = Minus(left, RoundHalfEven(TextWidth(canvas, text) / 2.0));
  else if (alignment & Qt::AlignRight)
    left = Minus(left, TextWidth(canvas, text));
  int top = MmToPrinterY(device, yMm);
  if (alignment & Qt::AlignVCenter)
    top = Minus(top, RoundHalfEven(TextHeight(canvas) / 2.0));
  else if (alignment & Qt::AlignBottom)
    top = Minus(top, TextHeight(canvas));
  TextOutAtCell(canvas, left, top, text);
}

int ScreenFontPixelHeight(const TMmDevice &device, double points)
{
  return RoundHalfEven(RoundHalfEven(points * device.ScreenPixelsPerInch / 72.0) * device.ZoomFactor);
}

namespace {

/// Text bound for paper (a printer or a PDF, the grey blank drawn there at
/// the preview's scale too) takes the printed text's hinting.
void HintForPaper(const QPainter &canvas, const TMmDevice &device, QFont &font)
{
  if (device.Target != dtScreen || dynamic_cast<const QPagedPaintDevice *>(canvas.device()))
    font.setHintingPreference(PrintedTextHinting());
}

} // namespace

void ApplyFontMM(QPainter &canvas, const TMmDevice &device, const QFont &font)
{
  QFont applied = font;
  const bool inPixels = font.pixelSize() > 0;
  if (device.Target == dtScreen) {
    const int pixels = inPixels ? RoundHalfEven(font.pixelSize() * device.ZoomFactor)
                                : ScreenFontPixelHeight(device, font.pointSizeF());
    applied.setPixelSize(std::max(1, pixels));
  } else if (inPixels) {
    // A height in screen pixels keeps its size in points on the printer.
    applied.setPointSizeF(font.pixelSize() * 72.0 / device.ScreenPixelsPerInch);
  }
  HintForPaper(canvas, device, applied);
  canvas.setFont(applied);
}

void ApplyCharHeightFont(QPainter &canvas, const TMmDevice &device, const QFont &font, int charHeightPx)
{
  // A negative GDI font height asks for that character height: the cell
  // height less the internal leading, which for an outline font is its em
  // height. Qt's pixel size is the em height as well, so "height -13" is
  // setPixelSize(13); the cell (QFontMetrics::height) then comes out taller.
  QFont applied = font;
  applied.setPixelSize(std::max(1, RoundHalfEven(charHeightPx * device.ZoomFactor)));
  HintForPaper(canvas, device, applied);
  canvas.setFont(applied);
}

void ApplyDtkFontMM(QPainter &canvas, const TMmDevice &device, const TDtkFont &font)
{
  ApplyFontMM(canvas, device, font);
  QPen pen = canvas.pen();
  pen.setColor(font.Color);
  canvas.setPen(pen);
}
