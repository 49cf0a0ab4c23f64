#pragma once

#include "layout/uLayout.h"
#include "print/uPrintJob.h"

#include <QList>
#include <QPointF>
#include <QString>

/**
 * The test page: one page on plain paper that shows where a printer puts the
 * layout, printed through the print job like the supplements (so the
 * printer's offset applies). It holds the layout lines of one side for one
 * grade, each a thin line where its text sits with its short name above its end
 * (elsewhere beside the line where that would run into a crosshair);
 * the paper's outline 5 mm inside the edges; crosshairs 20 mm in from each
 * corner and at the centre, each with its coordinates ("20; 20") beside it
 * (1 mm right of the cross and 1 mm below it, for the centre 1 mm above);
 * millimetre rulers along the top and the left edge, a tick every
 * millimetre and a number every 10; and a heading naming the side, the grade
 * and the offset. Laid over a blank against the light it shows at once how
 * far the printer is off.
 */
class TTestPage : public TPageSource
{
public:
  /// `grade`: 1 = the 9th, 2 = the 11th; `backSide`: the back side's lines
  /// instead of the spread's.
  TTestPage(const TLayout &layout, int grade, bool backSide);
  int PageCount() const override { return 1; }
  TSpreadOutcome DrawPage(int index, QPainter &canvas, const TMmDevice &device) const override;
  QString Title() const override;

private:
  const TLayout &FLayout;
  int FGrade;
  bool FBackSide;
};

/// The crosshairs of a page `width` by `height` millimetres: 20 mm in from
/// the top-left, top-right, bottom-left and bottom-right corners, then the
/// centre.
QList<QPointF> TestPageCrosses(double width, double height);
/// A crosshair's label: "20; 20", "105,5; 74".
QString TestPageCrossLabel(const QPointF &point);
/// A layout line's short name as the test page prints it ("Серія").
QString LayoutLineShortName(TLayoutItem item);
