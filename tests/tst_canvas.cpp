// Millimetre primitives on the screen and on the printer: where text and
// lines land in pixels (the printer's shift included), font heights at a
// zoom, and the printer's resolution and printing offset read from a PDF
// writer.

#include "TestCanvasRecorder.h"
#include "print/MyPrinterUtils.h"
#include "render/MyCanvasUtils.h"
#include "store/uFonts.h"

#include <QFontInfo>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <climits>

namespace {

QFont PixelFont(int pixels)
{
  QFont font(QStringLiteral("Times New Roman"));
  font.setPixelSize(pixels);
  return font;
}

/// A text of x's and i's and a font size whose advance on `device` is
/// exactly `width` pixels; centring an odd width needs half a pixel.
bool FindTextOfWidth(QPaintDevice *device, int width, QFont &font, QString &text)
{
  for (int pixels = 8; pixels <= 60; ++pixels) {
    font = PixelFont(pixels);
    const QFontMetrics metrics(font, device);
    for (int xs = 1; xs <= 40; ++xs)
      for (int is = 0; is <= 4; ++is) {
        text = QString(xs, QLatin1Char('x')) + QString(is, QLatin1Char('i'));
        if (metrics.horizontalAdvance(text) == width)
          return true;
      }
  }
  return false;
}

enum class TPrimitive { TextOut, Centred, InSpan };

/// Draws `text` with the primitive at x (or centred on centreX) / span x..x+l, y.
void DrawWith(QPainter &painter, TPrimitive primitive, const TMmDevice &device, int centreX, int x, int l, double y,
              const QString &text)
{
  switch (primitive) {
  case TPrimitive::TextOut:
    TextOutMM(painter, device, x, text, y);
    break;
  case TPrimitive::Centred:
    TextOutCentredMM(painter, device, centreX, text, y);
    break;
  case TPrimitive::InSpan:
    TextOutInSpanMM(painter, device, TLinePos{x, l, y}, text);
    break;
  }
}

/// A 96 dpi screen at the zoom, whatever screen the tests run on.
TMmDevice Screen(double zoom = 1.0)
{
  return ScreenDevice(zoom, 96.0);
}

/// A 600 dpi printer whose pixel 0 lies 100 pixels right of and 50 pixels
/// below the paper's corner.
TMmDevice Printer()
{
  TMmDevice printer = PrinterDevice(600, 600);
  printer.PrinterOffsetLeft = 100.0 / 600;
  printer.PrinterOffsetTop = 50.0 / 600;
  return printer;
}

TMmDevice DeviceFor(TDrawTarget target)
{
  if (target == dtPrinter)
    return Printer();
  TMmDevice device = Screen();
  device.Target = target;
  return device;
}

/// The set of pixels of `image` that are not white.
QSet<QPoint> InkedPixels(const QImage &image)
{
  QSet<QPoint> inked;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != qRgb(255, 255, 255))
        inked.insert(QPoint(x, y));
  return inked;
}

QSet<QPoint> HorizontalRun(int x1, int x2, int y)
{
  QSet<QPoint> run;
  for (int x = x1; x <= x2; ++x)
    run.insert(QPoint(x, y));
  return run;
}

QImage WhiteImage()
{
  QImage image(320, 420, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

} // namespace

Q_DECLARE_METATYPE(TPrimitive)
Q_DECLARE_METATYPE(TDrawTarget)

class TestCanvas : public QObject
{
  Q_OBJECT

private slots:
  void roundHalfEven_data()
  {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("rounded");
    QTest::newRow("2.5") << 2.5 << 2;
    QTest::newRow("3.5") << 3.5 << 4;
    QTest::newRow("-0.5") << -0.5 << 0;
    QTest::newRow("-1.5") << -1.5 << -2;
    QTest::newRow("18.8976") << 18.8976 << 19;
    QTest::newRow("-100.4") << -100.4 << -100;
    // Beyond the range of int: held at its ends, never undefined.
    QTest::newRow("1e300") << 1e300 << INT_MAX;
    QTest::newRow("-1e300") << -1e300 << INT_MIN;
    QTest::newRow("infinity") << qInf() << INT_MAX;
    QTest::newRow("NaN") << qQNaN() << 0;
  }

  void roundHalfEven()
  {
    QFETCH(double, value);
    QFETCH(int, rounded);
    QCOMPARE(RoundHalfEven(value), rounded);
  }

  void mmToPrinter_data()
  {
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<double>("mm");
    QTest::addColumn<int>("pixel");
    QTest::newRow("x 5 mm") << false << 5.0 << 18;
    QTest::newRow("x 30 mm") << false << 30.0 << 609;
    QTest::newRow("x 0 mm, left of the printable area") << false << 0.0 << -100;
    QTest::newRow("y 78 mm") << true << 78.0 << 1793;
    QTest::newRow("y 0 mm, above the printable area") << true << 0.0 << -50;
  }

  void mmToPrinter()
  {
    QFETCH(bool, vertical);
    QFETCH(double, mm);
    QFETCH(int, pixel);
    QCOMPARE(vertical ? MmToPrinterY(Printer(), mm) : MmToPrinterX(Printer(), mm), pixel);
  }

  // The printer's shift moves every position by the same whole number of
  // pixels, whatever fraction of a pixel the position itself ends on.
  void shiftMovesEveryPositionAlike_data()
  {
    QTest::addColumn<int>("dpi");
    QTest::addColumn<double>("shift");
    QTest::addColumn<int>("pixels");
    QTest::newRow("600 dpi, 1.5 mm") << 600 << 1.5 << 35;
    QTest::newRow("600 dpi, -0.7 mm") << 600 << -0.7 << -17;
    QTest::newRow("1200 dpi, 1.5 mm") << 1200 << 1.5 << 71;
    QTest::newRow("1200 dpi, -0.7 mm") << 1200 << -0.7 << -33;
    QTest::newRow("300 dpi, 0.1 mm") << 300 << 0.1 << 1;
    QTest::newRow("600 dpi, 20 mm") << 600 << 20.0 << 472;
  }

  void shiftMovesEveryPositionAlike()
  {
    QFETCH(int, dpi);
    QFETCH(double, shift);
    QFETCH(int, pixels);
    TMmDevice plain = PrinterDevice(dpi, dpi);
    plain.PrinterOffsetLeft = 100.0 / dpi;
    plain.PrinterOffsetTop = 50.0 / dpi;
    TMmDevice shifted = plain;
    shifted.ShiftXMm = shift;
    shifted.ShiftYMm = shift;
    QCOMPARE(ShiftToPrinterX(shifted), pixels);
    QCOMPARE(ShiftToPrinterY(shifted), pixels);
    for (int tenths = 0; tenths <= 2100; ++tenths) {
      const double mm = tenths / 10.0;
      QCOMPARE(MmToPrinterX(shifted, mm) - MmToPrinterX(plain, mm), pixels);
      QCOMPARE(MmToPrinterY(shifted, mm) - MmToPrinterY(plain, mm), pixels);
    }
  }

  // A printed line lands where the printer's conversion puts its ends,
  // shift included; on the screen it draws nothing.
  void printedLine_data()
  {
    QTest::addColumn<TDrawTarget>("target");
    QTest::addColumn<QPointF>("shift");
    QTest::addColumn<QList<QLineF>>("lines");
    QTest::newRow("printer") << dtPrinter << QPointF() << QList<QLineF>{QLineF(18, 1793, 1435, 2312)};
    QTest::newRow("printer, 1.5 mm right, 0.7 mm up")
        << dtPrinter << QPointF(1.5, -0.7) << QList<QLineF>{QLineF(53, 1776, 1470, 2295)};
    QTest::newRow("screen") << dtScreen << QPointF(1.5, -0.7) << QList<QLineF>();
  }

  void printedLine()
  {
    QFETCH(TDrawTarget, target);
    QFETCH(QPointF, shift);
    QFETCH(QList<QLineF>, lines);
    TMmDevice device = DeviceFor(target);
    device.ShiftXMm = shift.x();
    device.ShiftYMm = shift.y();
    TRecordingDevice recorder(target == dtScreen ? 96 : 600);
    QPainter painter(&recorder);
    DrawPrintedLineMM(painter, device, 5, 78, 65, 100);
    painter.end();
    // Only the line geometry is compared; any other detail the recorder keeps for each line is
    // ignored.
    QList<QLineF> drawn;
    for (const TRecordingEngine::TLine &line : recorder.Engine().Lines)
      drawn << line.Line;
    QCOMPARE(drawn, lines);
  }

  // Printed text placed by any edge or the middle of its cell on a point
  // (30 mm, 78 mm: pixels 609 and 1793, shift included).
  void printedTextAlignment_data()
  {
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QPointF>("shift");
    QTest::addColumn<QPoint>("point");
    // 30 mm and 78 mm on the 600 dpi printer, as in mmToPrinter; the shifted row adds 35 across
    // and -17 down to them.
    const QPoint plain(609, 1793);
    QTest::newRow("left, top") << int(Qt::AlignLeft | Qt::AlignTop) << QPointF() << plain;
    QTest::newRow("middle, middle") << int(Qt::AlignHCenter | Qt::AlignVCenter) << QPointF() << plain;
    QTest::newRow("right, bottom") << int(Qt::AlignRight | Qt::AlignBottom) << QPointF() << plain;
    QTest::newRow("left, bottom, shifted")
        << int(Qt::AlignLeft | Qt::AlignBottom) << QPointF(1.5, -0.7) << QPoint(644, 1776);
  }

  void printedTextAlignment()
  {
    QFETCH(int, alignment);
    QFETCH(QPointF, shift);
    QFETCH(QPoint, point);
    TMmDevice device = Printer();
    device.ShiftXMm = shift.x();
    device.ShiftYMm = shift.y();
    TRecordingDevice recorder(600);
    QPainter painter(&recorder);
    // The same 41 pixel font is used for drawing and, below, for measuring, so the computed cell
    // edges match what was drawn.
    painter.setFont(PixelFont(41));
    const QString text = QStringLiteral("20; 128");
    TextOutPrintedMM(painter, device, 30, 78, text, Qt::Alignment(alignment));
    painter.end();
    const auto &texts = recorder.Engine().Texts;
    QCOMPARE(texts.size(), 1);
    const QFontMetrics metrics(PixelFont(41), &recorder);
    const double left = texts.at(0).Baseline.x();
    // The recorder keeps the baseline; the cell's top is the baseline less the ascent, and its
    // height is the font's full height.
    const double top = texts.at(0).Baseline.y() - metrics.ascent();
    const double width = metrics.horizontalAdvance(text);
    const double height = metrics.height();
    // AlignHCenter is tested before AlignRight and AlignVCenter before AlignBottom; with neither
    // flag the anchor is the left or the top edge.
    const double anchorX = alignment & Qt::AlignHCenter ? left + width / 2
                           : alignment & Qt::AlignRight ? left + width
                                                        : left;
    const double anchorY = alignment & Qt::AlignVCenter  ? top + height / 2
                           : alignment & Qt::AlignBottom ? top + height
                                                         : top;
    // Half a pixel of slack, since a centred anchor of an odd width or height lies between two
    // pixels.
    QVERIFY2(std::abs(anchorX - point.x()) <= 0.5 && std::abs(anchorY - point.y()) <= 0.5,
             qPrintable(QStringLiteral("%1, %2").arg(anchorX).arg(anchorY)));
  }

  // Where the text cell's left edge lands and that its bottom rests on the
  // line; widths of 101 and 103 pixels need half a pixel when centred.
  void textPosition_data()
  {
    QTest::addColumn<TDrawTarget>("target");
    QTest::addColumn<TPrimitive>("primitive");
    QTest::addColumn<int>("centreX");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("l");
    QTest::addColumn<double>("y");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("bottom");

    // At 96 dpi 5 mm is 18.90 pixels, so 19, and 78 mm is 294.80, so 295; in the next row 78.5 mm
    // is 296.69, so 297.
    QTest::newRow("screen, x 5 y 78") << dtScreen << TPrimitive::TextOut << 54 << 5 << 0 << 78.0 << 101 << 19 << 295;
    QTest::newRow("screen, y 78.5") << dtScreen << TPrimitive::TextOut << 54 << 0 << 0 << 78.5 << 101 << 0 << 297;
    // 204.094 - 50.5 and 188.976 - 50.5: rounding the centre first would
    // give 154 and 139.
    QTest::newRow("screen, centred on 54, width 101")
        << dtScreen << TPrimitive::Centred << 54 << 0 << 0 << 78.0 << 101 << 154 << 295;
    QTest::newRow("screen, centred on 50, width 101")
        << dtScreen << TPrimitive::Centred << 50 << 0 << 0 << 78.0 << 101 << 138 << 295;
    // Width 103 takes 51.5 off the centre: 204.094 - 51.5 = 152.59, which rounds to 153.
    QTest::newRow("screen, centred on 54, width 103")
        << dtScreen << TPrimitive::Centred << 54 << 0 << 0 << 78.0 << 103 << 153 << 295;
    // The middle of an odd span lies on a half millimetre: 35.5 mm.
    QTest::newRow("screen, span 5 + 61") << dtScreen << TPrimitive::InSpan << 54 << 5 << 61 << 78.0 << 101 << 84 << 295;

    // On the printer every primitive's bottom is 78 mm, 1842.52 pixels less the 50 pixel top
    // offset, so 1793.
    QTest::newRow("printer, x 5 y 78") << dtPrinter << TPrimitive::TextOut << 54 << 5 << 0 << 78.0 << 101 << 18 << 1793;
    QTest::newRow("printer, x 30") << dtPrinter << TPrimitive::TextOut << 54 << 30 << 0 << 78.0 << 101 << 609 << 1793;
    // Text left of the printable area keeps its negative pixel rather than being held at 0.
    QTest::newRow("printer, x 0 is negative")
        << dtPrinter << TPrimitive::TextOut << 54 << 0 << 0 << 78.0 << 101 << -100 << 1793;
    // 1176 less half the width rounded to even: 50.5 -> 50, 51.5 -> 52.
    QTest::newRow("printer, centred, width 101")
        << dtPrinter << TPrimitive::Centred << 54 << 0 << 0 << 78.0 << 101 << 1126 << 1793;
    QTest::newRow("printer, centred, width 103")
        << dtPrinter << TPrimitive::Centred << 54 << 0 << 0 << 78.0 << 103 << 1124 << 1793;
    // The span's middle is 35.5 mm: 838.58 - 100 = 738.58, so 739, less half of 101 rounded to
    // even (50) gives 689.
    QTest::newRow("printer, span 5 + 61")
        << dtPrinter << TPrimitive::InSpan << 54 << 5 << 61 << 78.0 << 101 << 689 << 1793;
  }

  void textPosition()
  {
    QFETCH(TDrawTarget, target);
    QFETCH(TPrimitive, primitive);
    QFETCH(int, centreX);
    QFETCH(int, x);
    QFETCH(int, l);
    QFETCH(double, y);
    QFETCH(int, width);
    QFETCH(int, left);
    QFETCH(int, bottom);

    // 96 or 600 dpi, matching the TMmDevice that DeviceFor builds for the same target.
    TRecordingDevice device(target == dtScreen ? 96 : 600);
    QFont font;
    QString text;
    // A missing width fails the row with a message instead of drawing an untested string.
    QVERIFY2(FindTextOfWidth(&device, width, font, text), "no text of that width in this face");
    QPainter painter(&device);
    painter.setFont(font);
    DrawWith(painter, primitive, DeviceFor(target), centreX, x, l, y, text);
    painter.end();

    const auto &texts = device.Engine().Texts;
    QCOMPARE(texts.size(), 1);
    QCOMPARE(texts.at(0).Text, text);
    // The baseline's x is the cell's left edge, so the expected left compares directly.
    QCOMPARE(texts.at(0).Baseline.x(), double(left));
    const QFontMetrics metrics(font, &device);
    // The bottom is taken as baseline plus descent, which is the cell's bottom only when the
    // height is exactly ascent plus descent; this guards that.
    QCOMPARE(metrics.height(), metrics.ascent() + metrics.descent());
    QCOMPARE(texts.at(0).Baseline.y() + metrics.descent(), double(bottom));
  }

  // Two fonts on one line: the cells end on the line, so the bigger font's
  // baseline is higher.
  void differentFontsShareTheCellBottom_data()
  {
    QTest::addColumn<TDrawTarget>("target");
    QTest::addColumn<int>("bottom");
    QTest::newRow("screen") << dtScreen << 295;
    QTest::newRow("printer") << dtPrinter << 1793;
  }

  void differentFontsShareTheCellBottom()
  {
    QFETCH(TDrawTarget, target);
    QFETCH(int, bottom);
    TRecordingDevice device(target == dtScreen ? 96 : 600);
    // 14 and 40 pixel fonts have different descents, so bottoms that match on the same y force
    // different baselines.
    const QFont small = PixelFont(14);
    const QFont big = PixelFont(40);
    QPainter painter(&device);
    painter.setFont(small);
    TextOutMM(painter, DeviceFor(target), 5, QStringLiteral("Ag"), 78.0);
    painter.setFont(big);
    TextOutMM(painter, DeviceFor(target), 40, QStringLiteral("Ag"), 78.0);
    painter.end();

    const auto &texts = device.Engine().Texts;
    QCOMPARE(texts.size(), 2);
    QCOMPARE(texts.at(0).Baseline.y() + QFontMetrics(small, &device).descent(), double(bottom));
    QCOMPARE(texts.at(1).Baseline.y() + QFontMetrics(big, &device).descent(), double(bottom));
    // A smaller y is higher on the page: the bigger font's baseline must lie above the smaller
    // one's.
    QVERIFY(texts.at(1).Baseline.y() < texts.at(0).Baseline.y());
  }

  void drawLineOnScreen()
  {
    QImage image = WhiteImage();
    QPainter painter(&image);
    DrawLineMM(painter, Screen(), TLinePos{5, 60, 78.0});
    painter.end();
    // 5 to 65 mm at 96 dpi is pixels 19 to 245.67, so 246, on row 295; no other pixel may be
    // inked.
    QCOMPARE(InkedPixels(image), HorizontalRun(19, 246, 295));
  }

  void lineToContinuesFromTheLastPoint()
  {
    QImage image = WhiteImage();
    QPainter painter(&image);
    // MoveToMM only sets the start; each LineToMM then continues from where the previous call
    // ended.
    MoveToMM(painter, Screen(), 5, 78.0);
    LineToMM(painter, Screen(), 65, 78.0);
    LineToMM(painter, Screen(), 65, 100.0);
    painter.end();
    QSet<QPoint> expected = HorizontalRun(19, 246, 295);
    // The vertical leg runs from 78 mm (295) to 100 mm (377.95, so 378) on column 246 and shares
    // its corner pixel with the horizontal run.
    for (int y = 295; y <= 378; ++y)
      expected.insert(QPoint(246, y));
    QCOMPARE(InkedPixels(image), expected);
  }

  void drawLineOnPrinterDrawsNothing()
  {
    TRecordingDevice device(600);
    QPainter painter(&device);
    // DrawLineMM draws only for the screen, so on the printer the recorded line count must stay at
    // zero.
    DrawLineMM(painter, Printer(), TLinePos{5, 60, 78.0});
    painter.end();
    QCOMPARE(device.Engine().LineCount, 0);
  }

  // Any target but the screen and the printer leaves the image as it was;
  // the same call for the screen does draw there.
  void unknownTargetDrawsNothing_data()
  {
    QTest::addColumn<QString>("primitive");
    QTest::newRow("TextOutMM") << QStringLiteral("TextOutMM");
    QTest::newRow("TextOutCentredMM") << QStringLiteral("TextOutCentredMM");
    QTest::newRow("TextOutInSpanMM") << QStringLiteral("TextOutInSpanMM");
    QTest::newRow("DrawLineMM") << QStringLiteral("DrawLineMM");
  }

  void unknownTargetDrawsNothing()
  {
    QFETCH(QString, primitive);
    // Each target gets a fresh white image, so ink from the screen run cannot reach the other
    // targets' images.
    const auto draw = [&](TDrawTarget target) {
      const TMmDevice device = DeviceFor(target);
      QImage image = WhiteImage();
      QPainter painter(&image);
      painter.setFont(PixelFont(20));
      const QString text = QStringLiteral("Hello");
      if (primitive == QLatin1String("TextOutMM"))
        TextOutMM(painter, device, 5, text, 78.0);
      else if (primitive == QLatin1String("TextOutCentredMM"))
        TextOutCentredMM(painter, device, 40, text, 78.0);
      else if (primitive == QLatin1String("TextOutInSpanMM"))
        TextOutInSpanMM(painter, device, TLinePos{5, 60, 78.0}, text);
      else
        DrawLineMM(painter, device, TLinePos{5, 60, 78.0});
      painter.end();
      return image;
    };
    // The screen run proves each primitive really draws with these arguments, so empty images
    // below mean the target was refused.
    QVERIFY(!InkedPixels(draw(dtScreen)).isEmpty());
    // 2 and -1 are cast into the enum as values that are neither the screen nor the printer.
    QVERIFY(InkedPixels(draw(TDrawTarget(2))).isEmpty());
    QVERIFY(InkedPixels(draw(TDrawTarget(-1))).isEmpty());
  }

  void screenFontHeight_data()
  {
    QTest::addColumn<double>("points");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("pixels");
    // 12 pt at 96 dpi is 16 pixels; at zoom 0.78125 that is 12.5, which rounds to even 12, and at
    // 0.84375 it is 13.5, which goes to 14.
    QTest::newRow("12 pt") << 12.0 << 1.0 << 16;
    QTest::newRow("12 pt at zoom 0.5") << 12.0 << 0.5 << 8;
    QTest::newRow("12 pt at zoom 0.78125 (12.5)") << 12.0 << 0.78125 << 12;
    QTest::newRow("12 pt at zoom 0.84375 (13.5)") << 12.0 << 0.84375 << 14;
    // 14.67 px is rounded to 15 before the zoom: 7.5 -> 8, not 7.33 -> 7.
    QTest::newRow("11 pt") << 11.0 << 1.0 << 15;
    QTest::newRow("11 pt at zoom 0.5") << 11.0 << 0.5 << 8;
  }

  void screenFontHeight()
  {
    QFETCH(double, points);
    QFETCH(double, zoom);
    QFETCH(int, pixels);
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSizeF(points);
    // Bold and italic are set so the test can check that they survive the switch to a pixel size.
    font.setBold(true);
    font.setItalic(true);
    QImage image = WhiteImage();
    QPainter painter(&image);
    ApplyFontMM(painter, Screen(zoom), font);
    QCOMPARE(painter.font().pixelSize(), pixels);
    QCOMPARE(painter.font().family(), font.family());
    QVERIFY(painter.font().bold() && painter.font().italic());
  }

  // The printer keeps the point size, whatever the zoom, and its painter
  // turns it into printer pixels: 12 pt at 1200 dpi is 200 pixels.
  void printerFontKeepsPoints()
  {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QPdfWriter writer(dir.filePath(QStringLiteral("font.pdf")));
    writer.setResolution(1200);
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSize(12);
    QPainter painter(&writer);
    // The zoom is set after measuring so the test can show that the printer font ignores it.
    TMmDevice printer = MeasurePrinter(writer);
    printer.ZoomFactor = 0.5;
    ApplyFontMM(painter, printer, font);
    QCOMPARE(painter.font().pointSizeF(), 12.0);
    // 12 pt at 1200 dpi is 12 / 72 × 1200 = 200 pixels.
    QCOMPARE(painter.fontInfo().pixelSize(), 200);
  }

  // Qt draws text with the pen: applying a font sets the pen's colour and
  // leaves its width alone.
  void applyingSetsThePenColour_data()
  {
    QTest::addColumn<TDrawTarget>("target");
    QTest::newRow("screen") << dtScreen;
    QTest::newRow("printer") << dtPrinter;
  }

  void applyingSetsThePenColour()
  {
    QFETCH(TDrawTarget, target);
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    // A pen of width 3 is set first, so the check below can show that only the colour changes.
    painter.setPen(QPen(Qt::gray, 3));
    TDtkFont font = TFontSchool();
    font.Color = Qt::darkGreen;
    ApplyDtkFontMM(painter, DeviceFor(target), font);
    QCOMPARE(painter.pen().color(), QColor(Qt::darkGreen));
    QCOMPARE(painter.pen().width(), 3);
    QCOMPARE(painter.font().family(), QStringLiteral("Times New Roman"));
    QVERIFY(painter.font().bold());
  }

  // The back side imitation's "height -13": an em of 13 pixels, zoomed.
  void characterHeightFont_data()
  {
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("pixels");
    QTest::newRow("zoom 1") << 1.0 << 13;
    // 13 × 0.5 = 6.5 rounds to even 6, and 13 × 1.5 = 19.5 rounds to 20.
    QTest::newRow("zoom 0.5 (6.5)") << 0.5 << 6;
    QTest::newRow("zoom 1.5 (19.5)") << 1.5 << 20;
  }

  void characterHeightFont()
  {
    QFETCH(double, zoom);
    QFETCH(int, pixels);
    QImage image = WhiteImage();
    QPainter painter(&image);
    ApplyCharHeightFont(painter, Screen(zoom), QFont(QStringLiteral("Times New Roman")), 13);
    QCOMPARE(painter.font().pixelSize(), pixels);
  }

  void pdfWriterMeasurements()
  {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QPdfWriter writer(dir.filePath(QStringLiteral("offsets.pdf")));
    writer.setResolution(600);
    // The margins of 25.4 mm and 12.7 mm are one inch and half an inch, the 1.0 and 0.5 the
    // offsets are expected to read as.
    QVERIFY(writer.setPageMargins(QMarginsF(25.4, 12.7, 0, 0), QPageLayout::Millimeter));
    TMmDevice device;
    ReadPrinterResolution(writer, device);
    ReadPrinterOffsets(writer, device);
    QCOMPARE(device.Target, dtPrinter);
    QCOMPARE(device.PrinterDpiX, 600);
    QCOMPARE(device.PrinterDpiY, 600);
    QCOMPARE(device.PrinterOffsetLeft, 1.0);
    QCOMPARE(device.PrinterOffsetTop, 0.5);
    // 30 mm at 600 dpi is 708.66 pixels; less the 600 pixel left offset that leaves 108.66, so
    // 109.
    QCOMPARE(MmToPrinterX(device, 30), 109);
  }
};

// QTEST_MAIN provides main and creates the application object that fonts and painters need before
// any slot runs.
QTEST_MAIN(TestCanvas)
#include "tst_canvas.moc"
