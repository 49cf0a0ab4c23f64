#pragma once

#include <QIcon>

/// Pictures of the ribbon's 32-pixel image list.
enum class TRibbonImage {
  SharedData,
  OpenTemplate,
  ImportFromExcel,
  OpenBackData,
  SaveBackData,
  BlankAppearance,
  SideSwitch,
  Grade9,
  Grade11,
  BlankSettings,
  Fonts,
  Undo,
  SaveBlankSettings,
  Print,
  SelectPrinter,
  Help,
  CheckUpdate,
  About,
  TestPage,
  CheckClass,
  ClassPdf,
  PrinterOffset,
};

/// The picture of an image-list entry (drawn by the program, 32 by 32).
QIcon RibbonImage(TRibbonImage image);

/// The state of a pupil in the list: a problem found by the class check
/// (error or warning) on the left, and on the right a check mark once the
/// spread was printed (a lighter one for the back side alone). Clear when
/// there is nothing to show.
QIcon PupilStateIcon(bool error, bool warning, bool spreadPrinted, bool backPrinted);
