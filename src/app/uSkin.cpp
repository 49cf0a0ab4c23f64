#include "uSkin.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QIcon>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

void ApplySkin(QApplication &app)
{
  // The resources live in a static library: register them explicitly.
  Q_INIT_RESOURCE(resources);
  if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
    app.setStyle(fusion);
  QPalette palette = app.style()->standardPalette();
  palette.setColor(QPalette::Window, QColor(0xE4, 0xEC, 0xF7));
  palette.setColor(QPalette::Button, QColor(0xEE, 0xF3, 0xFA));
  palette.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE6));
  palette.setColor(QPalette::ToolTipText, QColor(0x20, 0x20, 0x20));
  app.setPalette(palette);
  // The interface's own face, named outright: which other fonts a machine
  // has (and what its "sans-serif" means) changes nothing. The printed text
  // keeps its own fonts.
  app.setFont(QFont(InterfaceFontFamily(), InterfaceFontPointSize));
  app.setWindowIcon(QIcon(QStringLiteral(":/ornavel.png")));

  QFile sheet(QStringLiteral(":/skin.qss"));
  if (sheet.open(QIODevice::ReadOnly))
    app.setStyleSheet(QString::fromUtf8(sheet.readAll()));
}
