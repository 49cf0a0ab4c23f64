/*
 * Runs a handler and shows any EAppError or std::exception it throws in an error box.
 */
#include "uAppGuard.h"

#include "uDialogs.h"

#include <exception>

void RunGuarded(QWidget *parent, const std::function<void()> &handler)
{
  try {
    handler();
  } catch (const EAppError &e) {
    Dialogs::error(parent, e.message());
  } catch (const std::exception &e) {
    Dialogs::error(parent, QString::fromLocal8Bit(e.what()));
  }
}
