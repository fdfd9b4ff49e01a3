#pragma once

#include "frame/data/TBasisForm.h"

class DataSource;
class DbNavigator;

// Base of every window that edits a table through a navigator: "Opslaan" and "Negeren" are
// enabled while a record is edited or inserted, "Sluiten" and "Wissen" otherwise; closing
// with a record in edit mode asks "Wijzigingen opslaan?".
class TBasisDbForm : public TBasisForm {
    Q_OBJECT

public:
    explicit TBasisDbForm(QWidget *parent = nullptr);

    // Further data sources whose state changes run the same rules as wwDataSource.
    void attachDataSource(DataSource *source);
    bool saved() const { return m_saved; }
    bool deleteConfirmed() const { return m_deleteConfirmed; }
    bool isEditing() const;
    // A question followed by the names of the records it is about, one a line.
    static QString withNames(const QString &question, const QStringList &names);

    DataSource *wwDataSource;
    DbNavigator *wwDBNavigator;
    QAction *Action_Post;
    QAction *Action_Cancel;
    QAction *Action_Wissen;

protected:
    virtual void wwDataSourceStateChange();
    virtual void Action_PostExecute();
    virtual void Action_CancelExecute();
    // Asks "Weet u zeker dat u deze regel(s) wilt wissen?" and keeps the answer in the
    // delete-confirmed flag; the derived window deletes the rows.
    virtual void Action_WissenExecute();
    // The names of the records "Wissen" would delete, for its question.
    // By default the name or description of the navigator's current record.
    virtual QStringList deletionCaptions() const;
    bool canClose() override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    // Posts every attached record being edited; the saved flag is set only when all posts succeed.
    bool postRecords();
    void cancelRecords();

private:
    void setNavigatorHints();

    QList<QPointer<DataSource>> m_sources;
    bool m_saved = false;
    bool m_deleteConfirmed = false;
};
