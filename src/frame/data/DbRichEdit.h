#pragma once

#include <QTextEdit>

class DataSource;
class FieldLink;

// A memo field holding RTF, edited as rich text. The text is written back as RTF when the
// edit is left or the record is posted, and only when the user changed it.
class DbRichEdit : public QTextEdit {
    Q_OBJECT

public:
    explicit DbRichEdit(QWidget *parent = nullptr);

    void bind(DataSource *source, const QString &field);
    FieldLink *link() const { return m_link; }

    // Asks "Gehele tekst wissen?" and empties the text on Yes.
    void clearAll();

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void refresh();
    bool flush();

    FieldLink *m_link;
    bool m_loading = false;
};
