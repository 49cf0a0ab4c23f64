#pragma once

#include <QPaintDevice>

#include <memory>

class QPaintEngine;

/**
 * A paint device of a given resolution that draws nothing: a composition
 * run on it measures its texts with the fonts as a printer of that
 * resolution would set them, without a page being made.
 */
class TMeasuringDevice : public QPaintDevice
{
public:
  explicit TMeasuringDevice(int dpi);
  ~TMeasuringDevice() override;
  QPaintEngine *paintEngine() const override;

protected:
  int metric(PaintDeviceMetric metric) const override;

private:
  int FDpi;
  std::unique_ptr<QPaintEngine> FEngine;
};
