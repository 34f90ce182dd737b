#include "fitted_font.h"

#include <cmath>

#include "rules.h"

LOGFONTW MessageFont(int dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0,
                                    static_cast<UINT>(dpi))) {
        // Tahoma 8 pt, the message font of every Windows before Vista and of wine.
        LOGFONTW fallback{};
        fallback.lfHeight = -korvella::form::PixelsOf(8, dpi);
        fallback.lfWeight = FW_NORMAL;
        lstrcpynW(fallback.lfFaceName, L"Tahoma", LF_FACESIZE);
        return fallback;
    }
    return metrics.lfMessageFont;
}

HFONT FittedFont(const LOGFONTW& message_font, int dpi, const std::function<bool(HFONT)>& fits) {
    // A positive height is the cell's, a negative one the characters' alone; points are the
    // characters' height. The cell's is close enough for the sizes below the system's.
    const double wanted =
        korvella::form::PointsOf(static_cast<int>(std::abs(message_font.lfHeight)), dpi);
    LOGFONTW font = message_font;
    // The last font that fitted, kept for the answer, which is always the last size that fitted;
    // and the last height tried, as half points may round to the same pixels.
    HFONT fitting = nullptr;
    LONG fitting_height = 0;
    LONG tried_height = 0;
    bool tried_fits = false;
    const auto height_at = [&message_font, wanted, dpi](double size) {
        // At the system's own size, its own height, to the pixel.
        return size == wanted ? message_font.lfHeight
                              : -static_cast<LONG>(korvella::form::PixelsOf(size, dpi));
    };
    const double size = korvella::form::FittedSize(
        wanted,
        [&](double size) {
            const LONG height = height_at(size);
            if (tried_height != 0 && height == tried_height) {
                return tried_fits;
            }
            tried_height = height;
            font.lfHeight = height;
            const HFONT candidate = CreateFontIndirectW(&font);
            tried_fits = candidate != nullptr && fits(candidate);
            if (tried_fits) {
                if (fitting != nullptr) {
                    DeleteObject(fitting);
                }
                fitting = candidate;
                fitting_height = height;
            } else if (candidate != nullptr) {
                DeleteObject(candidate);
            }
            return tried_fits;
        },
        wanted);
    if (fitting != nullptr && fitting_height == height_at(size)) {
        return fitting;
    }
    if (fitting != nullptr) {
        DeleteObject(fitting);
    }
    font.lfHeight = height_at(size);
    return CreateFontIndirectW(&font);
}
