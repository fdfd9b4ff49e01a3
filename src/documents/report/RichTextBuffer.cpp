#include "documents/report/RichTextBuffer.h"

#include <QFile>
#include <QStringDecoder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace report {

namespace {

bool isRtf(const QByteArray &data)
{
    QByteArrayView view(data);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    return view.trimmed().startsWith("{\\rtf");
}

QString decodeText(const QByteArray &data)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(data);
}

QTextDocument::FindFlags findFlags(Qt::CaseSensitivity cs)
{
    return cs == Qt::CaseSensitive ? QTextDocument::FindCaseSensitively
                                   : QTextDocument::FindFlags();
}

} // namespace

RichTextBuffer::RichTextBuffer()
    : m_document(std::make_unique<QTextDocument>())
{
}

RichTextBuffer::RichTextBuffer(std::unique_ptr<QTextDocument> document)
    : m_document(std::move(document))
{
}

RichTextBuffer::RichTextBuffer(const RichTextBuffer &other)
    : m_document(other.m_document->clone())
{
}

RichTextBuffer &RichTextBuffer::operator=(const RichTextBuffer &other)
{
    if (this != &other)
        m_document.reset(other.m_document->clone());
    return *this;
}

RichTextBuffer::RichTextBuffer(RichTextBuffer &&other) noexcept
    : m_document(std::exchange(other.m_document, std::make_unique<QTextDocument>()))
{
}

RichTextBuffer &RichTextBuffer::operator=(RichTextBuffer &&other) noexcept
{
    std::swap(m_document, other.m_document);
    return *this;
}

RichTextBuffer::~RichTextBuffer() = default;

RichTextBuffer RichTextBuffer::fromPlainText(const QString &text)
{
    RichTextBuffer buffer;
    buffer.m_document->setPlainText(text);
    return buffer;
}

RichTextBuffer RichTextBuffer::fromHtml(const QString &html)
{
    RichTextBuffer buffer;
    buffer.m_document->setHtml(html);
    return buffer;
}

RichTextBuffer RichTextBuffer::fromDocument(const QTextDocument &document)
{
    return RichTextBuffer(std::unique_ptr<QTextDocument>(document.clone()));
}

bool RichTextBuffer::loadData(const QByteArray &data, const RtfLoader &rtfLoader)
{
    m_document->clear();
    if (isRtf(data)) {
        if (rtfLoader && rtfLoader(data, *m_document))
            return true;
        m_document->clear();
        return false;
    }
    const QString text = decodeText(data);
    if (Qt::mightBeRichText(text))
        m_document->setHtml(text);
    else
        m_document->setPlainText(text);
    return true;
}

bool RichTextBuffer::load(QIODevice &device, const RtfLoader &rtfLoader)
{
    if (!device.isOpen() && !device.open(QIODevice::ReadOnly)) {
        m_document->clear();
        return false;
    }
    return loadData(device.readAll(), rtfLoader);
}

bool RichTextBuffer::loadFile(const QString &path, const RtfLoader &rtfLoader)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_document->clear();
        return false;
    }
    return load(file, rtfLoader);
}

QString RichTextBuffer::plainText() const
{
    return m_document->toPlainText();
}

int RichTextBuffer::length() const
{
    return m_document->characterCount() - 1; // without the closing paragraph separator
}

bool RichTextBuffer::isEmpty() const
{
    return m_document->isEmpty();
}

int RichTextBuffer::find(const QString &text, int from, Qt::CaseSensitivity cs) const
{
    if (text.isEmpty())
        return -1;
    const QTextCursor found = m_document->find(text, from, findFlags(cs));
    return found.isNull() ? -1 : found.selectionStart();
}

bool RichTextBuffer::contains(const QString &text, Qt::CaseSensitivity cs) const
{
    return find(text, 0, cs) >= 0;
}

void RichTextBuffer::insert(int position, const RichTextBuffer &other)
{
    QTextCursor cursor(m_document.get());
    cursor.setPosition(qBound(0, position, length()));
    cursor.insertFragment(QTextDocumentFragment(other.m_document.get()));
}

void RichTextBuffer::insertText(int position, const QString &text)
{
    QTextCursor cursor(m_document.get());
    cursor.setPosition(qBound(0, position, length()));
    cursor.insertText(text);
}

void RichTextBuffer::remove(int from, int to)
{
    from = qBound(0, from, length());
    to = qBound(0, to, length());
    if (from >= to)
        return;
    QTextCursor cursor(m_document.get());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

void RichTextBuffer::truncate(int position)
{
    remove(position, length());
}

int RichTextBuffer::replaceAll(const QString &text, const QString &replacement,
                               Qt::CaseSensitivity cs)
{
    int count = 0;
    int from = 0;
    while ((from = find(text, from, cs)) >= 0) {
        QTextCursor cursor(m_document.get());
        cursor.setPosition(from + 1);
        const QTextCharFormat format = cursor.charFormat(); // of the first replaced character
        cursor.setPosition(from);
        cursor.setPosition(from + static_cast<int>(text.size()), QTextCursor::KeepAnchor);
        cursor.insertText(replacement, format);
        from += static_cast<int>(replacement.size());
        ++count;
    }
    return count;
}

int RichTextBuffer::replaceAll(const QString &text, const RichTextBuffer &replacement,
                               Qt::CaseSensitivity cs)
{
    int count = 0;
    int from = 0;
    const int replacementLength = replacement.length();
    while ((from = find(text, from, cs)) >= 0) {
        remove(from, from + static_cast<int>(text.size()));
        insert(from, replacement);
        from += replacementLength;
        ++count;
    }
    return count;
}

} // namespace report
