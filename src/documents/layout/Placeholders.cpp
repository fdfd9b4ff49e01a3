/*
 * Fills placeholders in one left-to-right pass. It keeps the position of each placeholder's next
 * occurrence and always replaces the nearest one. After each replacement, later positions shift by
 * the change in length, and positions inside the replaced range are searched again from the end of
 * the inserted value, so inserted text is never scanned.
 */
#include "documents/layout/Placeholders.h"

#include "documents/report/RichTextBuffer.h"

#include <QTextCursor>
#include <QTextDocument>

namespace layout {

int Placeholders::fill(report::RichTextBuffer &buffer, const PlaceholderList &placeholders)
{
    QTextDocument &document = buffer.document();
    // The next occurrence of each placeholder, kept up to date as the text changes.
    QList<int> next;
    for (const Placeholder &placeholder : placeholders)
        next << buffer.find(placeholder.first, 0);

    int count = 0;
    for (;;) {
        // The nearest placeholder; the longest one wins a tie.
        qsizetype chosen = -1;
        for (qsizetype i = 0; i < next.size(); ++i) {
            if (next[i] < 0)
                continue;
            if (chosen < 0 || next[i] < next[chosen]
                || (next[i] == next[chosen] && placeholders[i].first.size() > placeholders[chosen].first.size()))
                chosen = i;
        }
        if (chosen < 0)
            return count;

        const int at = next[chosen];
        const int length = static_cast<int>(placeholders[chosen].first.size());
        const QString &value = placeholders[chosen].second;
        QTextCursor cursor(&document);
        // A cursor reports the format of the character before its position, so at + 1 reads the
        // placeholder's own first character and not the text before it.
        cursor.setPosition(at + 1);
        const QTextCharFormat format = cursor.charFormat(); // of the placeholder's first character
        cursor.setPosition(at);
        cursor.setPosition(at + length, QTextCursor::KeepAnchor);
        cursor.insertText(value, format);
        ++count;

        // Example: a 6-character placeholder at 10 replaced by a 9-character value resumes the
        // search at 19 and moves each later occurrence 3 places on.
        const int resume = at + static_cast<int>(value.size());
        const int shift = static_cast<int>(value.size()) - length;
        for (qsizetype i = 0; i < next.size(); ++i) {
            if (next[i] < 0)
                continue;
            if (next[i] >= at + length)
                next[i] += shift;
            else
                next[i] = buffer.find(placeholders[i].first, resume);
        }
    }
}

} // namespace layout
