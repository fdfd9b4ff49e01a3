#pragma once

#include "documents/report/RichTextBuffer.h"

#include <QString>
#include <QVariant>

namespace layout {

// Rich-text memo fields (opening and closing texts) as report text buffers.
class MemoText {
public:
    // The memo's RTF as rich text; a memo that is not RTF is taken as plain text.
    static report::RichTextBuffer toBuffer(const QString &memo);
    static report::RichTextBuffer toBuffer(const QVariant &memo) { return toBuffer(memo.toString()); }

    // Reads RTF into the report's text buffers.
    static report::RichTextBuffer::RtfLoader rtfLoader();
};

} // namespace layout
