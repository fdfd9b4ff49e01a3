#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QIODevice;
class QTextDocument;

namespace report {

// A rich-text buffer for page layouts, opening and closing texts: loaded, searched, edited
// (placeholders replaced, other buffers inserted, ranges deleted) and then printed by the
// report engine. Positions are character positions of the text as QTextCursor counts them.
class RichTextBuffer {
public:
    // Reads RTF data into the document; false when it cannot.
    using RtfLoader = std::function<bool(const QByteArray &rtf, QTextDocument &target)>;

    RichTextBuffer();
    RichTextBuffer(const RichTextBuffer &other);
    RichTextBuffer &operator=(const RichTextBuffer &other);
    RichTextBuffer(RichTextBuffer &&other) noexcept;
    RichTextBuffer &operator=(RichTextBuffer &&other) noexcept;
    ~RichTextBuffer();

    static RichTextBuffer fromPlainText(const QString &text);
    static RichTextBuffer fromHtml(const QString &html);
    // Takes a copy of a document that was built elsewhere, e.g. by an RTF reader.
    static RichTextBuffer fromDocument(const QTextDocument &document);

    // Data starting with "{\rtf" goes to the RTF loader (and fails without one); other data is
    // taken as HTML when it looks like it, else as plain text (UTF-8, or Latin-1 when it is not
    // valid UTF-8). On failure the buffer is left empty.
    bool loadData(const QByteArray &data, const RtfLoader &rtfLoader = {});
    bool load(QIODevice &device, const RtfLoader &rtfLoader = {});
    bool loadFile(const QString &path, const RtfLoader &rtfLoader = {});

    QString plainText() const;
    int length() const;
    bool isEmpty() const;

    // Position of the first occurrence at or after from, -1 when there is none.
    int find(const QString &text, int from = 0, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;
    bool contains(const QString &text, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;

    void insert(int position, const RichTextBuffer &other);
    void insertText(int position, const QString &text);
    // Deletes the characters from `from` up to, not including, `to`.
    void remove(int from, int to);
    // Deletes everything from position to the end.
    void truncate(int position);
    // Replaces every occurrence; the replacement takes the format of the text it replaces.
    // Returns the number of replacements.
    int replaceAll(const QString &text, const QString &replacement,
                   Qt::CaseSensitivity cs = Qt::CaseSensitive);
    int replaceAll(const QString &text, const RichTextBuffer &replacement,
                   Qt::CaseSensitivity cs = Qt::CaseSensitive);

    const QTextDocument &document() const { return *m_document; }
    QTextDocument &document() { return *m_document; }

private:
    explicit RichTextBuffer(std::unique_ptr<QTextDocument> document);

    std::unique_ptr<QTextDocument> m_document;
};

} // namespace report
