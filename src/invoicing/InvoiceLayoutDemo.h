#pragma once

#include <QStringList>

class TDm_System;

// The demo firm's packing-slip layout and its three reminder letters, written beside the
// invoice layout of the settings under the names the prints look for ("…pakbon.rtf",
// "…model1.rtf" to "…model3.rtf"). Files that exist are left alone.
namespace InvoiceLayoutDemo {

// The files written; empty when no invoice layout is set. Throws EngineError when a file
// cannot be written.
QStringList write(const TDm_System &system);

} // namespace InvoiceLayoutDemo
