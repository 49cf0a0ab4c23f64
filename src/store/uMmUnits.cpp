#include "uMmUnits.h"

#include <QLocale>

#include <cfenv>
#include <climits>
#include <cmath>

int RoundHalfEven(double value)
{
  if (std::isnan(value))
    return 0;
  // std::nearbyint follows the current rounding mode, which is to-nearest-even
  // unless someone changed it; make sure of it for this one call.
  const int saved = std::fegetround();
  if (saved != FE_TONEAREST)
    std::fesetround(FE_TONEAREST);
  const double r = std::nearbyint(value);
  if (saved != FE_TONEAREST)
    std::fesetround(saved);
  if (r >= double(INT_MAX))
    return INT_MAX;
  if (r <= double(INT_MIN))
    return INT_MIN;
  return int(r);
}

double StrToFloatAnySep(const QString &text, double fallback)
{
  const QLocale locale;
  const QString separator = locale.decimalPoint();
  QString normal = text;
  if (separator == QLatin1String(","))
    normal.replace(QLatin1Char('.'), QLatin1Char(','));
  else if (separator == QLatin1String("."))
    normal.replace(QLatin1Char(','), QLatin1Char('.'));
  // Like the system's own number reading: no group separators, no infinities.
  QLocale strict = locale;
  strict.setNumberOptions(QLocale::RejectGroupSeparator);
  bool ok = false;
  const double value = strict.toDouble(normal, &ok);
  return ok && std::isfinite(value) ? value : fallback;
}
