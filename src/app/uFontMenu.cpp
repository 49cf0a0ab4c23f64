/*
 * Connects the ribbon's font menu to the class document's font set. Picking a kind opens the font
 * dialog on a copy of that kind's font, and picking the reset asks first. Both end in ApplyFont,
 * which writes the changed set back whole with SetFonts and then emits fontsApplied. The dialog's
 * Apply button and its final OK both take that same path, so a font can be written several times
 * in one dialog session.
 */
#include "uFontMenu.h"

#include "app/uAppGuard.h"
#include "app/uDialogs.h"
#include "print/uClassDocument.h"

#include <QMenu>
#include <QToolButton>

TFontMenu::TFontMenu(TClassDocument &document, QMenu *menu, QWidget *window, QWidget *preview)
    : QObject(window), FDocument(document), FMenu(menu), FWindow(window), FPreview(preview)
{
  connect(FMenu, &QMenu::triggered, this, [this](QAction *item) {
    // The action's data holds the kind: 1..5 for a font, or fkResetAll for the reset entry, which
    // goes to ApplyFont without a dialog.
    const int kind = item->data().toInt();
    RunGuarded(FWindow, [this, kind] { kind == fkResetAll ? ApplyFont(fkResetAll) : EditFont(kind); });
  });
}

void TFontMenu::Popup(QToolButton *button)
{
  // The button's bottom-left corner in screen coordinates, so the menu drops down just below the
  // button.
  Dialogs::popupMenu(FMenu, button->mapToGlobal(QPoint(0, button->height())));
}

void TFontMenu::EditFont(int kind)
{
  // A kind the font set holds no font for leaves nothing to edit.
  const TDtkFont *current = FDocument.Fonts().OfKind(kind);
  if (!current)
    return;
  // The dialog works on a copy; the document changes only through ApplyFont.
  QFont dialogFont = *current;
  // The dialog leaves the preview's left page, where the name is, in sight.
  const QRect leftPage(FPreview->mapToGlobal(QPoint(0, 0)), QSize(FPreview->width() / 2, FPreview->height()));
  if (Dialogs::executeFont(
          FWindow, dialogFont,
          [this, kind](const QFont &applied) {
            // Each Apply press writes the tried font into the document at once, so the preview
            // shows it before the dialog is confirmed.
            RunGuarded(FWindow, [this, kind, &applied] { ApplyFont(kind, applied); });
          },
          leftPage))
    ApplyFont(kind, dialogFont);
}

void TFontMenu::ApplyFont(int kind, const QFont &chosen)
{
  // The copied set is changed and then written back whole. Answering No to the reset still writes
  // the unchanged set back and emits fontsApplied.
  TFontSet fonts = FDocument.Fonts();
  if (kind == fkResetAll) {
    if (Dialogs::askYesNo(FWindow,
                          QStringLiteral("Ви дійсно бажаєте повернути всі шрифти до налаштувань за замовчуванням?")))
      fonts = TFontSet();
  } else if (TDtkFont *font = fonts.OfKind(kind)) {
    // The face, size and style; colour and effects are not the dialog's.
    font->setFamily(chosen.family());
    // A non-positive point size keeps the old size; QFont::pointSizeF gives -1 for a font sized in
    // pixels.
    font->setPointSizeF(chosen.pointSizeF() > 0 ? chosen.pointSizeF() : font->pointSizeF());
    font->setBold(chosen.bold());
    font->setItalic(chosen.italic());
  } else {
    return;
  }
  FDocument.SetFonts(fonts);
  emit fontsApplied();
}
