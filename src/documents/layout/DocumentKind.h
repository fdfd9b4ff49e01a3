#pragma once

namespace layout {

// The documents that print on the firm's own stationery, each with its own logo, layout
// files, body font and margins in the settings record.
enum class DocumentKind { Quote, Invoice, PostCalculation };

} // namespace layout
