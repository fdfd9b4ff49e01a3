#pragma once

#include "frame/data/TBasisForm.h"
#include "settings/window/SystemFacts.h"

#include <array>

class QFormLayout;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QTabWidget;
class QTimer;

// The system information window "Systeem-Informatie": facts about the computer for support.
// The facts are read on opening and on every page change; the memory gauges follow while the
// window is open.
class TForm_SysInfo final : public TBasisForm {
    Q_OBJECT

public:
    explicit TForm_SysInfo(QWidget *parent = nullptr);

    QTabWidget *PageControl;
    QPlainTextEdit *Memo_Printers;
    QPlainTextEdit *Memo_Environment;
    std::array<QProgressBar *, 3> Gauges{};
    std::array<QLabel *, 3> GaugeTexts{};

    const SystemFacts &facts() const { return m_facts; }
    QString fact(const QString &name) const; // the text shown for a named fact
    void refresh();
    void refreshMemory();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *addFactsPage(const QString &title, const QStringList &names);
    void showFacts();
    void showMemory();

    SystemFacts m_facts;
    QHash<QString, QLabel *> m_labels;
    QTimer *m_idle;
};
