/*
 * Shows a SystemFacts snapshot on five tabs: two form pages of labelled facts, three memory
 * gauges, and read-only lists of printers and environment lines. Fact labels are kept in a hash
 * keyed by their caption, so showFacts and fact() reach them through the same text that built the
 * pages. refresh collects everything again and repaints it. A 500 ms timer calls refreshMemory,
 * which rereads only memory and repaints the gauges, and the timer stops when a close is accepted.
 */
#include "settings/window/TForm_SysInfo.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTimer>

namespace {

const QString plusNotInstalled = QStringLiteral("Plus! not installed");

QString memoryText(const SystemFacts::Memory &memory)
{
    // Free comes before total, for example "2048/ 8192 kBytes".
    return QString::number(memory.freeKb) + QStringLiteral("/ ") + QString::number(memory.totalKb)
        + QStringLiteral(" kBytes");
}

QPlainTextEdit *readOnlyMemo(const QString &name)
{
    auto *memo = new QPlainTextEdit;
    memo->setObjectName(name);
    memo->setReadOnly(true);
    // No wrapping, so each printer or environment entry stays on one line.
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    return memo;
}

} // namespace

TForm_SysInfo::TForm_SysInfo(QWidget *parent)
    : TBasisForm(parent), m_idle(new QTimer(this))
{
    setObjectName(QStringLiteral("TForm_SysInfo"));
    setWindowTitle(QStringLiteral("Systeem-Informatie"));
    PageControl = new QTabWidget(this);
    // The captions double as keys in m_labels; showFacts must use exactly the same strings for its
    // lookups to find the labels.
    PageControl->addTab(addFactsPage(QStringLiteral("System"),
                                     {QStringLiteral("Computer name"), QStringLiteral("User"),
                                      QStringLiteral("Processors"), QStringLiteral("Processor type"),
                                      QStringLiteral("Operating system"), QStringLiteral("Plus!"),
                                      QStringLiteral("Registered company"), QStringLiteral("Registered owner")}),
                        QStringLiteral("System"));
    PageControl->addTab(addFactsPage(QStringLiteral("Additional"),
                                     {QStringLiteral("Screen width"), QStringLiteral("Screen height"),
                                      QStringLiteral("Colour depth"), QStringLiteral("Default language"),
                                      QStringLiteral("Time zone"), QStringLiteral("Difference to UTC"),
                                      QStringLiteral("Windows directory"), QStringLiteral("System directory"),
                                      QStringLiteral("Temporary directory")}),
                        QStringLiteral("Additional"));

    auto *memoryPage = new QWidget;
    auto *memoryGrid = new QGridLayout(memoryPage);
    const std::array<QString, 3> captions = {QStringLiteral("free physical memory"),
                                             QStringLiteral("free virtual memory"), QStringLiteral("free page memory")};
    // Each memory gets two rows: caption and text on row i*2, and the gauge across both columns on
    // row i*2+1, so rows 0 to 5 are used.
    for (int i = 0; i < 3; ++i) {
        Gauges[i] = new QProgressBar(memoryPage);
        Gauges[i]->setRange(0, 100);
        GaugeTexts[i] = new QLabel(memoryPage);
        memoryGrid->addWidget(new QLabel(captions[i], memoryPage), i * 2, 0);
        memoryGrid->addWidget(GaugeTexts[i], i * 2, 1);
        memoryGrid->addWidget(Gauges[i], i * 2 + 1, 0, 1, 2);
    }
    // Row 6 takes the spare height, keeping the gauges at the top.
    memoryGrid->setRowStretch(6, 1);
    PageControl->addTab(memoryPage, QStringLiteral("Memory"));
    Memo_Printers = readOnlyMemo(QStringLiteral("Memo_Printers"));
    PageControl->addTab(Memo_Printers, QStringLiteral("Printers"));
    Memo_Environment = readOnlyMemo(QStringLiteral("Memo_Environment"));
    PageControl->addTab(Memo_Environment, QStringLiteral("Environment"));
    clientLayout()->addWidget(PageControl);
    resize(520, 420);

    // Every tab change collects all facts again, not just the ones on the new tab.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { refresh(); });
    // A zero timer runs whenever the event queue is empty; a short pause keeps it from
    // spinning the processor while still following the memory.
    m_idle->setInterval(500);
    connect(m_idle, &QTimer::timeout, this, &TForm_SysInfo::refreshMemory);
    // The first collect happens before the timer starts, so the pages and gauges are filled at
    // once.
    refresh();
    m_idle->start();
}

QWidget *TForm_SysInfo::addFactsPage(const QString &title, const QStringList &names)
{
    auto *page = new QWidget;
    page->setObjectName(title);
    auto *form = new QFormLayout(page);
    for (const QString &name : names) {
        auto *value = new QLabel(page);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // A repeated name would replace the earlier label in the hash while both rows stay on the
        // page.
        m_labels.insert(name, value);
        form->addRow(name, value);
    }
    return page;
}

QString TForm_SysInfo::fact(const QString &name) const
{
    const QLabel *label = m_labels.value(name);
    // An unknown name gives an empty string.
    return label ? label->text() : QString();
}

void TForm_SysInfo::refresh()
{
    m_facts = SystemFacts::collect();
    showFacts();
    showMemory();
}

void TForm_SysInfo::refreshMemory()
{
    // Only memory is reread; the other facts keep their values from the last refresh.
    m_facts.refreshMemory();
    showMemory();
}

void TForm_SysInfo::showFacts()
{
    // collect never fills the registered company and owner or the windows and system directory
    // fields, so those rows show empty text.
    const auto set = [this](const QString &name, const QString &text) { m_labels.value(name)->setText(text); };
    set(QStringLiteral("Computer name"), m_facts.computerName);
    set(QStringLiteral("User"), m_facts.userName);
    set(QStringLiteral("Processors"), QString::number(m_facts.processorCount));
    set(QStringLiteral("Processor type"), m_facts.processorType);
    set(QStringLiteral("Operating system"), m_facts.operatingSystem);
    // There is no such extension here, so the fact says so.
    set(QStringLiteral("Plus!"), plusNotInstalled);
    set(QStringLiteral("Registered company"), m_facts.registeredCompany);
    set(QStringLiteral("Registered owner"), m_facts.registeredOwner);
    set(QStringLiteral("Screen width"), QString::number(m_facts.screenWidth) + QStringLiteral(" Pixel"));
    set(QStringLiteral("Screen height"), QString::number(m_facts.screenHeight) + QStringLiteral(" Pixel"));
    set(QStringLiteral("Colour depth"), QString::number(m_facts.colourDepth) + QStringLiteral(" bit"));
    set(QStringLiteral("Default language"), m_facts.language);
    set(QStringLiteral("Time zone"), m_facts.timeZone);
    set(QStringLiteral("Difference to UTC"), QString::number(m_facts.utcOffsetMinutes) + QStringLiteral(" min"));
    set(QStringLiteral("Windows directory"), m_facts.windowsDirectory);
    set(QStringLiteral("System directory"), m_facts.systemDirectory);
    set(QStringLiteral("Temporary directory"), m_facts.tempDirectory);
    Memo_Printers->setPlainText(m_facts.printers.join(QLatin1Char('\n')));
    Memo_Environment->setPlainText(m_facts.environment.join(QLatin1Char('\n')));
}

void TForm_SysInfo::showMemory()
{
    const std::array<SystemFacts::Memory, 3> memories = {m_facts.physical, m_facts.virtualMemory, m_facts.page};
    for (int i = 0; i < 3; ++i) {
        // percentFree rounds down: 2048 free of 8192 shows 25, and a zero total shows 0.
        Gauges[i]->setValue(memories[i].percentFree());
        GaugeTexts[i]->setText(memoryText(memories[i]));
    }
}

void TForm_SysInfo::closeEvent(QCloseEvent *event)
{
    // The base class decides whether the window closes; the timer stops only when it does, so a
    // refused close keeps the gauges updating.
    TBasisForm::closeEvent(event);
    if (event->isAccepted())
        m_idle->stop();
}
