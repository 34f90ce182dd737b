#include "fitted_font.h"

#include <cmath>

LOGFONTW MessageFont(int dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0,
                                    static_cast<UINT>(dpi))) {
        // Tahoma 8 pt, the message font of every Windows before Vista and of wine.
        LOGFONTW fallback{};
        fallback.lfHeight = -MulDiv(8, dpi, 72);
        fallback.lfWeight = FW_NORMAL;
        lstrcpynW(fallback.lfFaceName, L"Tahoma", LF_FACESIZE);
        return fallback;
    }
    return metrics.lfMessageFont;
}

HFONT FittedFont(const LOGFONTW& message_font, int dpi, const std::function<bool(HFONT)>& fits) {
    // A positive height is the cell's, a negative one the characters' alone; points are the
    // characters' height. The cell's is close enough for the first try.
    const double wanted = std::abs(message_font.lfHeight) * 72.0 / dpi;
    constexpr double kStep = 0.5;
    constexpr double kSmallest = 6;
    LOGFONTW font = message_font;
    int last_height = 0;
    for (double size = wanted; size >= kSmallest || last_height == 0; size -= kStep) {
        // At the first try the system's own height, to the pixel.
        const int height = last_height == 0 ? message_font.lfHeight
                                            : -static_cast<int>(std::lround(size * dpi / 72));
        if (height == last_height) {
            continue;  // half a point that rounds to the same pixels
        }
        last_height = height;
        font.lfHeight = height;
        const HFONT candidate = CreateFontIndirectW(&font);
        if (candidate == nullptr) {
            break;
        }
        if (fits(candidate) || size - kStep < kSmallest) {
            return candidate;
        }
        DeleteObject(candidate);
    }
    return CreateFontIndirectW(&message_font);
}
