#pragma once

#include <QString>

class TDm_Begroten;
class TDm_System;

// The stationery of the demo firm: letter layouts, following-page layouts and footers for quotes
// and invoices, a logo, and the opening and closing texts of the settings and the projects.
namespace DocumentDemo {

struct Summary {
    int files = 0;     // written into the data directory
    int projects = 0;  // projects that got their texts
};

// Writes the files into folder (the data directory; DataPath when it is not set) and points the
// settings at them; gives projects without texts
// the firm's texts. Throws EngineError on failure.
Summary install(TDm_System &system, TDm_Begroten &module, const QString &folder);

// The firm's logo, drawn.
QByteArray logoPng();

} // namespace DocumentDemo
