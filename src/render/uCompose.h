#pragma once

#include "layout/uLayout.h"
#include "pupils/uPupils.h"
#include "render/MyCanvasUtils.h"
#include "store/uCommonData.h"
#include "store/uFonts.h"

#include <QDate>
#include <QRectF>
#include <QStringList>

class QPainter;

/// What a placed text is on the supplement.
enum class TPlacedKind {
  Seria,
  Number,
  Name,
  Ending,
  Year,
  School,
  ExtraSchool,
  Subject,    ///< a subject's name (Index: the subject)
  Mark,       ///< a subject's mark in words (Index: the subject)
  DpaSubject, ///< an attestation subject's name (Index: the attestation subject)
  DpaMark,    ///< an attestation mark in words (Index: the attestation subject)
  FreeDpa,    ///< a free attestation line typed on the preview (Index: the line)
  AvgCaption,
  Average,
  Back,      ///< a text of the back side
  BlankWord, ///< a word the blank itself carries (not printed by the program)
};

/// One text a composition placed, in millimetres from the paper's corner:
/// its cell as measured on the device, and the room the blank gives it
/// across (SpanLeft..SpanRight; no span when SpanLeft > SpanRight).
struct TPlacedText
{
  TPlacedKind Kind = TPlacedKind::Back;
  int Index = -1;
  QString Text;
  double Left = 0;
  double Right = 0;
  double Top = 0;
  double Bottom = 0;
  double SpanLeft = 1;
  double SpanRight = 0;
  /// Where its letters' strokes reach, across and up and down: within the
  /// cell, narrower than it (no side bearings, no leading).
  QRectF Ink;
};

/// The ink of `text` set in the canvas's font with its cell's bottom at
/// `bottomMm` and its left at `leftMm`; `pixelsPerMm` of the canvas's device.
QRectF TextInkMm(const QPainter &canvas, const QString &text, double leftMm, double bottomMm, double pixelsPerMmX,
                 double pixelsPerMmY);

/// Every text of one composition, in the order they were placed.
using TPlacementLog = QList<TPlacedText>;

/// Everything the spread of one pupil is composed from.
struct TSpreadInput
{
  const TLayout &Layout;
  const TFontSet &Fonts;
  const TCommonData &Common;
  /// 1 = the 9th grade, 2 = the 11th.
  int CurrentGrade;
  /// The selected pupil; nullptr when none is selected.
  const TPupil *Pupil;
  const TArrayOfString &SubjectNames;
  const TArrayOfString &DpaSubjectNames;
  /// "Використовувати місце знизу лівої сторінки": a 13th row on the left page.
  bool AllowDopBottomRow = false;
  /// "Використовувати місце зверху правої сторінки": the right page starts a row higher.
  bool AllowDopTopRow = false;
  /// When set, every text placed is also written down here.
  TPlacementLog *Log = nullptr;
};

/// What a spread composition leaves behind.
struct TSpreadOutcome
{
  /// False when there was no pupil to compose: DpaState then keeps its value.
  bool PupilComposed = false;
  /// What the state final attestation rows got: 0 rows from the workbook,
  /// 1 nothing, 2 the pupil's free lines.
  int DpaState = 0;
};

/// A table's row cursor: the subject and mark columns, the current row's Y
/// and the pitch between rows (millimetres).
struct TRowCursor
{
  int SubjectX = 0;
  int MarkX = 0;
  double Y = 0.0;
  double Pitch = 0.0;
};

/**
 * The spread: the year and school lines, the series and number, the name
 * over two lines with its gender ending, the subjects with their marks in
 * words on both pages, the state final attestation rows and the average.
 * The same routine draws the preview and the printed sheet; only the
 * device's millimetre conversion differs.
 *
 * A subject name with "*" takes two rows. When the left page has no row
 * left for a subject, that subject and the rest of the left page's range go
 * over to the right page, which starts with them; the right page and the
 * attestation block print every entry they have.
 */
TSpreadOutcome ComposeSpread(QPainter &canvas, const TMmDevice &device, const TSpreadInput &input);

/// The year of graduation and the school lines of the current grade.
void ComposeCommonBlock(QPainter &canvas, const TMmDevice &device, const TLayout &layout, const TFontSet &fonts,
                        const TCommonData &common, int currentGrade);

/// Everything the back side is composed from: the in-place fields' texts,
/// the gender chosen for its endings and the issue date.
struct TBackSideInput
{
  const TLayout &Layout;
  const TFontSet &Fonts;
  int CurrentGrade;
  /// The electives memo's lines (see MemoLines).
  QStringList Facults{};
  QString Get{};
  QString Award{};
  QString Medal{};
  QString Director{};
  QString RegNum{};
  /// 0 = "чоловіча", 1 = "жіноча", -1 = none selected (no endings at all).
  int GenderIndex = 0;
  QDate IssueDate{};
  /// When set, every text placed is also written down here.
  TPlacementLog *Log = nullptr;
};

/// The back side: electives, the award lines, the director, the
/// registration number and the issue date, with the endings of the gender
/// chosen on the preview.
void ComposeBackSide(QPainter &canvas, const TMmDevice &device, const TBackSideInput &input);

/// One side of one supplement as the composition draws it: the spread
/// (Spread set) or the back side (Back set). The screen, the printer and
/// every PDF compose a page through ComposePage.
struct TPageContent
{
  const TSpreadInput *Spread = nullptr;
  const TBackSideInput *Back = nullptr;
};

/// Composes the page's side; what a spread composition leaves behind is
/// returned (nothing composed for the back side).
TSpreadOutcome ComposePage(QPainter &canvas, const TMmDevice &device, const TPageContent &page);

/// A memo's text as its lines: no line for an empty text, and a line break
/// at the very end starts no further line ("a\n" is one line, "\n" one empty line).
QStringList MemoLines(const QString &text);
