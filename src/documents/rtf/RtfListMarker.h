#pragma once

#include "documents/rtf/RtfContent.h"

#include <QString>
#include <QTextListFormat>

class QTextBlock;

// Marker texts of list items, in both directions: what style a marker such as "3." or
// "•" stands for when reading, and the marker of a list item when writing.
class RtfListMarker
{
public:
    // The list a marker text stands for; style stays undefined when it is no marker.
    static RtfListInfo classify(const QString &marker);
    static QTextListFormat::Style bulletStyle(const QString &bullet);
    static bool isBulletStyle(QTextListFormat::Style style);

    // The marker of a list item ("•", "3.", "b)"), empty when the block is in no list.
    static QString text(const QTextBlock &block);
    static QString bulletText(QTextListFormat::Style style);
};
