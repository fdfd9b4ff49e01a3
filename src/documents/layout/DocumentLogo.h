#pragma once

#include "documents/layout/LayoutSettings.h"

#include <QImage>
#include <QMarginsF>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <optional>

namespace report {
class ReportEngine;
}

namespace layout {

// The firm's logo at the top of a page: on page 1, and on the following pages only when the
// settings say so. The picture is read once per run.
class DocumentLogo {
public:
    DocumentLogo() = default;
    DocumentLogo(const LogoSettings &settings, bool onFollowingPages);

    // Reads the picture. An empty name, a missing file or a file that holds no picture
    // leaves the logo off; false then.
    bool load();
    bool isLoaded() const { return !m_image.isNull(); }
    // The print window's "Logo" box; on by default.
    void setEnabled(bool on) { m_enabled = on; }

    // Size in mm from the settings: a width or height of 0 follows from the other one and the
    // picture's proportions. Empty when it cannot be derived.
    static QSizeF size(int width, int height, const QSize &pixels);
    // Where the logo goes on the page; nullopt when it is not printed there.
    std::optional<QRectF> rect(int page, const QMarginsF &unprintable) const;

    void print(report::ReportEngine &report) const;

private:
    LogoSettings m_settings;
    bool m_onFollowingPages = false;
    bool m_enabled = true;
    QImage m_image;
};

} // namespace layout
