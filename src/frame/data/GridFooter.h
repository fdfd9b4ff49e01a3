#pragma once

#include <QStringList>
#include <QWidget>

class QHeaderView;

// The footer row under a grid: one text per column, drawn under the column's header section
// so it follows resizing, moving and scrolling.
class GridFooter final : public QWidget {
    Q_OBJECT

public:
    explicit GridFooter(QHeaderView *header, QWidget *parent = nullptr);

    void setTexts(const QStringList &texts);
    QString text(int logicalColumn) const { return m_texts.value(logicalColumn); }
    void setAlignments(const QList<Qt::Alignment> &alignments);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QHeaderView *m_header;
    QStringList m_texts;
    QList<Qt::Alignment> m_alignments;
};
