#pragma once

#include "render/MyCanvasUtils.h"

class QPagedPaintDevice;

/// Reads PrinterDpiX/Y of `device` from the printer (a QPrinter, or any paged
/// device such as QPdfWriter): its logical pixels per inch, which for a
/// QPrinter is its resolution.
void ReadPrinterResolution(QPagedPaintDevice &printer, TMmDevice &device);
/// Reads PrinterOffsetLeft/Top of `device`: how far the printer's pixel
/// (0, 0), the top-left corner of its paint rectangle, lies from the paper's
/// corner. With full-page printing that is 0; with margins it is the margins.
void ReadPrinterOffsets(QPagedPaintDevice &printer, TMmDevice &device);
/// The printer's measurements as it is set up now (resolution, then
/// offsets), with no shift.
TMmDevice MeasurePrinter(QPagedPaintDevice &printer);

/// Describes the paper as a user-defined size, `width` by `length` whole
/// millimetres standing upright (148 by 210 for the default blank).
void SetPaperSize(QPagedPaintDevice &printer, int width, int length);
/// Turns the page: 1 = portrait, 2 = landscape.
void SetOrientation(QPagedPaintDevice &printer, int orientation);

/// The orientation numbers SetOrientation takes.
constexpr int OrientPortrait = 1;
constexpr int OrientLandscape = 2;
