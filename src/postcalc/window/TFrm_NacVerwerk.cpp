#include "postcalc/window/TFrm_NacVerwerk.h"

#include "frame/ShowModal.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

TFrm_NacVerwerk::TFrm_NacVerwerk(TDm_Nacalc &module, const QList<EntryRow> &rows, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_module(module), m_rows(rows)
{
    setObjectName(QStringLiteral("Frm_NacVerwerk"));
    setModal(true);
    Label_Melding = new QLabel(QStringLiteral("Bezig met verwerken invoer, moment geduld a.u.b."), this);
    Label_Melding->setObjectName(QStringLiteral("Label_Melding"));
    QFont bold = Label_Melding->font();
    bold.setBold(true);
    Label_Melding->setFont(bold);
    Label_Melding->setAlignment(Qt::AlignCenter);
    Label_Melding->setFrameShape(QFrame::Box);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Label_Melding);
    Label_Melding->setContentsMargins(24, 18, 24, 18);
}

TDm_Nacalc::BookingResult TFrm_NacVerwerk::verwerk(TDm_Nacalc &module, const QList<EntryRow> &rows, QWidget *parent)
{
    TFrm_NacVerwerk window(module, rows, parent);
    showModal(&window);
    // Whoever showed the window may not have let it start; the batch is booked all the same.
    if (!window.done())
        window.run();
    return window.result();
}

// The work waits until the window has been painted.
void TFrm_NacVerwerk::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    QTimer::singleShot(1, this, [this] { run(); });
}

void TFrm_NacVerwerk::run()
{
    if (m_done)
        return;
    m_done = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_result = m_module.bookBatch(m_rows);
    QApplication::restoreOverrideCursor();
    accept();
}
