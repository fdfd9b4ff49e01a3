#pragma once

#include <QTextEdit>

// The text area of the text editor: a typed Tab becomes eight spaces, and files dropped from
// the desktop are handed to the editor instead of being pasted as text.
class RtfTextEdit final : public QTextEdit {
    Q_OBJECT

public:
    explicit RtfTextEdit(QWidget *parent = nullptr);

signals:
    void fileDropped(const QString &fileName);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    static QString droppedFile(const QMimeData *source);
};
