#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <array>

class DataSource;
class QAction;
class QToolButton;

// The record navigator: buttons that move through a data source's table, insert, delete,
// edit, post, cancel and refresh records, keep a bookmark, and ask the window for its filter,
// record view, locate and search dialogs. A button may be given an action: it then runs the
// action and is enabled only while the action is.
class DbNavigator final : public QWidget {
    Q_OBJECT

public:
    enum class Button {
        First, PriorPage, Prior, Next, NextPage, Last, Insert, Delete, Edit, Post, Cancel, Refresh,
        SaveBookmark, RestoreBookmark, Filter, RecordView, Locate, Search
    };
    static constexpr int ButtonCount = 18;
    static QList<Button> allButtons();

    explicit DbNavigator(QWidget *parent = nullptr);

    void setDataSource(DataSource *source);
    DataSource *dataSource() const;

    void setVisibleButtons(const QList<Button> &buttons);
    QList<Button> visibleButtons() const;
    QToolButton *button(Button button) const { return m_buttons[index(button)]; }
    void setHint(Button button, const QString &hint);
    QString hint(Button button) const;
    void setButtonAction(Button button, QAction *action);
    QAction *buttonAction(Button button) const { return m_actions[index(button)]; }

    void setPageSize(int rows);
    int pageSize() const { return m_pageSize; }
    // The delete button asks "Regel wissen?" first (on by default).
    void setConfirmDelete(bool confirm) { m_confirmDelete = confirm; }
    bool hasBookmark() const { return m_bookmark != 0; }

    // What a click on the button does, when the button is enabled.
    void click(Button button);
    void updateButtons();

signals:
    void filterRequested();
    void recordViewRequested();
    void locateRequested();
    void searchRequested();
    void buttonClicked(DbNavigator::Button button);

protected:
    void changeEvent(QEvent *event) override;

private:
    static int index(Button button) { return int(button); }
    bool isButtonEnabled(Button button) const;
    void run(Button button);
    void setDefaultHints();

    QPointer<DataSource> m_source;
    std::array<QToolButton *, ButtonCount> m_buttons{};
    std::array<QPointer<QAction>, ButtonCount> m_actions{};
    int m_pageSize = 10;
    bool m_confirmDelete = true;
    qint64 m_bookmark = 0;
};
