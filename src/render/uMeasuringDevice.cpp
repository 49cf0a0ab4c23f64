/*
 * Gives QPainter a device that reports a fixed resolution and a huge page while a no-op engine
 * swallows every drawing call, so a composition run on it only measures its text; the device owns
 * the engine and hands it out through paintEngine.
 */
#include "uMeasuringDevice.h"

#include <QPaintEngine>

#include <climits>

namespace {

/// Takes every drawing call and does nothing with it.
class TNullEngine : public QPaintEngine
{
public:
  TNullEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
  // Returning true lets QPainter::begin succeed on this device.
  bool begin(QPaintDevice *) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState &) override {}
  void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
  void drawTextItem(const QPointF &, const QTextItem &) override {}
  void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
  Type type() const override { return QPaintEngine::User; }
};

} // namespace

// A zero or negative resolution falls back to 1200 dpi.
TMeasuringDevice::TMeasuringDevice(int dpi) : FDpi(dpi > 0 ? dpi : 1200), FEngine(std::make_unique<TNullEngine>())
{
}

TMeasuringDevice::~TMeasuringDevice() = default;

QPaintEngine *TMeasuringDevice::paintEngine() const
{
  return FEngine.get();
}

int TMeasuringDevice::metric(PaintDeviceMetric metric) const
{
  // A sheet far larger than any blank, so that nothing is clipped.
  constexpr int Side = 100000;
  switch (metric) {
  case PdmWidth:
  case PdmHeight:
    return Side;
  case PdmWidthMM:
  case PdmHeightMM:
    // Millimetres follow from the pixel side and the resolution: at 1200 dpi, 100000 * 25.4 / 1200
    // truncates to 2116.
    return int(Side * 25.4 / FDpi);
  case PdmDpiX:
  case PdmDpiY:
  case PdmPhysicalDpiX:
  case PdmPhysicalDpiY:
    return FDpi;
  case PdmDepth:
    return 32;
  case PdmNumColors:
    return INT_MAX;
  case PdmDevicePixelRatio:
    return 1;
  case PdmDevicePixelRatioScaled:
    return int(devicePixelRatioFScale());
  default:
    return QPaintDevice::metric(metric);
  }
}
