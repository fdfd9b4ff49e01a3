#pragma once

#include "documents/report/PageModel.h"
#include "documents/report/ReportEngine.h"
#include "support/PageText.h"

#include <gtest/gtest.h>

#include <QString>

// A4 portrait, margins 20 left, 10 top, 10 right, 15 bottom.
inline report::PageSetup testSetup()
{
    report::PageSetup setup;
    setup.margins = QMarginsF(20, 10, 10, 15);
    return setup;
}

inline constexpr double mmTolerance = 1e-6;
