#include "frame/data/TRtfEditor.h"

#include "core/Dlg.h"
#include "core/OutputFile.h"
#include "database/Table.h"
#include "documents/report/ReportEngine.h"
#include "documents/report/RichTextBuffer.h"
#include "documents/report/window/PrinterOutput.h"
#include "documents/rtf/Rtf.h"
#include "documents/rtf/RtfReader.h"
#include "documents/rtf/RtfWriter.h"
#include "frame/ProgramInfo.h"
#include "frame/ShowModal.h"
#include "frame/UserSettings.h"
#include "frame/WidgetPlacement.h"
#include "frame/data/RtfRuler.h"
#include "frame/data/RtfTextEdit.h"
#include "frame/data/TableActions.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStringDecoder>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString sectionName = QStringLiteral("RtfEditor");
const QString fileFilter = QStringLiteral("Rich Text Files (*.RTF);;Text Files (*.TXT)");
constexpr int textMargin = 6;

double toPoints(double pixels)
{
    return pixels * 3.0 / 4.0;
}

double toPixels(double points)
{
    return points * 4.0 / 3.0;
}

// A toolbar picture drawn from a few characters, for desktops without an icon theme.
QIcon glyphIcon(const QString &glyph, const QFont &font = QFont())
{
    QPixmap picture(20, 20);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    QFont shown = font;
    shown.setPixelSize(14);
    painter.setFont(shown);
    painter.drawText(picture.rect(), Qt::AlignCenter, glyph);
    return QIcon(picture);
}

// Lines of text aligned to the left, the centre or the right.
QIcon alignmentIcon(Qt::Alignment alignment)
{
    QPixmap picture(20, 20);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::black, 2));
    const int widths[] = {16, 10, 16, 8};
    for (int line = 0; line < 4; ++line) {
        const int width = widths[line];
        const int left = alignment == Qt::AlignLeft ? 2 : alignment == Qt::AlignRight ? 18 - width : 10 - width / 2;
        painter.drawLine(left, 4 + line * 4, left + width, 4 + line * 4);
    }
    return QIcon(picture);
}

// Two sheets, one over the other; with a printer body under the sheet for printing.
QIcon sheetIcon(bool printer)
{
    QPixmap picture(20, 20);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    if (printer) {
        painter.drawRect(5, 2, 10, 8);
        painter.setBrush(Qt::lightGray);
        painter.drawRect(2, 9, 16, 7);
    } else {
        painter.drawRect(2, 2, 10, 12);
        painter.drawRect(7, 6, 10, 12);
    }
    return QIcon(picture);
}

QIcon themed(const char *name, const QIcon &fallback)
{
    return QIcon::fromTheme(QString::fromLatin1(name), fallback);
}

bool isTextFileName(const QString &fileName)
{
    return QFileInfo(fileName).suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0;
}

} // namespace

TRtfEditor::TRtfEditor(QWidget *parent, UserSettings *settings)
    : QDialog(parent), m_settings(settings), m_openDirectory(QCoreApplication::applicationDirPath())
{
    setObjectName(sectionName);
    setWindowTitle(untitled);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setAcceptDrops(true);
    m_name = untitled;

    m_text = new RtfTextEdit(this);
    m_text->document()->setDefaultFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    m_text->document()->setDocumentMargin(textMargin);
    m_ruler = new RtfRuler(this);

    m_position = new QLabel(this);
    m_position->setObjectName(QStringLiteral("StatusPanel_Position"));
    m_modified = new QLabel(this);
    m_modified->setObjectName(QStringLiteral("StatusPanel_Modified"));
    m_modified->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("Gewijzigd")) + 8);
    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("StatusPanel_Hint"));
    auto *num = new QLabel(QStringLiteral("Num"), this);
    num->setObjectName(QStringLiteral("StatusPanel_Num"));
    auto *status = new QStatusBar(this);
    status->setSizeGripEnabled(true);
    status->addWidget(m_position);
    status->addWidget(m_modified);
    status->addWidget(m_hint, 1);
    status->addPermanentWidget(num);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildMenuAndToolBar();
    layout->addWidget(m_ruler);
    layout->addWidget(m_text, 1);
    layout->addWidget(status);
    resize(640, 480);

    connect(m_text, &QTextEdit::cursorPositionChanged, this, &TRtfEditor::updateFromSelection);
    connect(m_text, &QTextEdit::selectionChanged, this, &TRtfEditor::updateFromSelection);
    connect(m_text->document(), &QTextDocument::modificationChanged, this, &TRtfEditor::updateModified);
    connect(m_text, &RtfTextEdit::fileDropped, this, &TRtfEditor::openDroppedFile);
    connect(m_ruler, &RtfRuler::released, this, [this](RtfRuler::Marker marker) { applyIndents(int(marker)); });
    updateModified();
}

TRtfEditor::~TRtfEditor() = default;

QAction *TRtfEditor::addCommand(const QString &name, const QString &caption, const QString &hint,
                                const QKeySequence &shortcut)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    addAction(action);
    return action;
}

void TRtfEditor::buildMenuAndToolBar()
{
    QAction *nieuw = addCommand(QStringLiteral("Action_Nieuw"), QStringLiteral("&Nieuw"),
                                QStringLiteral("Een nieuw document maken"), QKeySequence(Qt::CTRL | Qt::Key_N));
    QAction *openen = addCommand(QStringLiteral("Action_Openen"), QStringLiteral("&Openen..."),
                                 QStringLiteral("Een bestaand document openen"), QKeySequence(Qt::CTRL | Qt::Key_O));
    QAction *opslaan = addCommand(QStringLiteral("Action_Opslaan"), QStringLiteral("O&pslaan"),
                                  QStringLiteral("Het actieve document opslaan"), QKeySequence(Qt::CTRL | Qt::Key_S));
    QAction *opslaanAls = addCommand(QStringLiteral("Action_OpslaanAls"), QStringLiteral("Ops&laan als..."),
                                     QStringLiteral("Het actieve document opslaan onder een nieuwe naam"));
    QAction *afdrukken = addCommand(QStringLiteral("Action_Afdrukken"), QStringLiteral("Af&drukken..."),
                                    QStringLiteral("Het actieve document afdrukken"), QKeySequence(Qt::CTRL | Qt::Key_P));
    QAction *afsluiten = addCommand(QStringLiteral("Action_Afsluiten"), QStringLiteral("&Afsluiten"),
                                    QStringLiteral("De bewerkingen afsluiten; vragen om opslaan van de documenten"),
                                    QKeySequence(Qt::ALT | Qt::Key_X));
    QAction *undo = addCommand(QStringLiteral("Action_OngedaanMaken"), QStringLiteral("&Ongedaan maken"),
                               QStringLiteral("De laatste actie ongedaan maken"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction *cut = addCommand(QStringLiteral("Action_Knippen"), QStringLiteral("K&nippen"),
                              QStringLiteral("De selectie knippen en naar het Klembord verplaatsen"),
                              QKeySequence(Qt::CTRL | Qt::Key_X));
    QAction *copy = addCommand(QStringLiteral("Action_Kopieren"), QStringLiteral("&Kopiëren"),
                               QStringLiteral("De selectie naar het Klembord kopiëren"), QKeySequence(Qt::CTRL | Qt::Key_C));
    QAction *paste = addCommand(QStringLiteral("Action_Plakken"), QStringLiteral("&Plakken"),
                                QStringLiteral("De inhoud van het Klembord invoegen"), QKeySequence(Qt::CTRL | Qt::Key_V));
    QAction *lettertype = addCommand(QStringLiteral("Action_Lettertype"), QStringLiteral("&Lettertype..."),
                                     QStringLiteral("Het lettertype selecteren voor de huidige selectie"));
    const QString boldHint = QStringLiteral("De selectie vet maken (wisselen)");
    QAction *bold = addCommand(QStringLiteral("Action_Vet"), QStringLiteral("V"), boldHint);
    QAction *italic = addCommand(QStringLiteral("Action_Cursief"), QStringLiteral("C"),
                                 QStringLiteral("De selectie cursief maken (wisselen)"));
    QAction *underline = addCommand(QStringLiteral("Action_Onderstrepen"), QStringLiteral("O"),
                                    QStringLiteral("De selectie onderstrepen (wisselen)"));
    QAction *left = addCommand(QStringLiteral("Action_Links"), QStringLiteral("Links"), QStringLiteral("Alinea links uitlijnen"));
    QAction *centre = addCommand(QStringLiteral("Action_Centreren"), QStringLiteral("Centreren"), QStringLiteral("Alinea centreren"));
    QAction *right = addCommand(QStringLiteral("Action_Rechts"), QStringLiteral("Rechts"), QStringLiteral("Alinea rechts uitlijnen"));
    QAction *bullet = addCommand(QStringLiteral("Action_Opsomming"), QStringLiteral("Opsomming"),
                                 QStringLiteral("Een opsommingsteken invoegen op deze regel"));

    nieuw->setIcon(themed("document-new", style()->standardIcon(QStyle::SP_FileIcon)));
    openen->setIcon(themed("document-open", style()->standardIcon(QStyle::SP_DialogOpenButton)));
    opslaan->setIcon(themed("document-save", style()->standardIcon(QStyle::SP_DialogSaveButton)));
    afdrukken->setIcon(themed("document-print", sheetIcon(true)));
    cut->setIcon(themed("edit-cut", glyphIcon(QStringLiteral("\u2702"))));
    copy->setIcon(themed("edit-copy", sheetIcon(false)));
    paste->setIcon(themed("edit-paste", glyphIcon(QStringLiteral("\u2913"))));
    undo->setIcon(themed("edit-undo", glyphIcon(QStringLiteral("\u21b6"))));
    QFont font;
    font.setBold(true);
    bold->setFont(font);
    bold->setIcon(glyphIcon(QStringLiteral("V"), font));
    font = QFont();
    font.setItalic(true);
    italic->setFont(font);
    italic->setIcon(glyphIcon(QStringLiteral("C"), font));
    font = QFont();
    font.setUnderline(true);
    underline->setFont(font);
    underline->setIcon(glyphIcon(QStringLiteral("O"), font));
    left->setIcon(alignmentIcon(Qt::AlignLeft));
    centre->setIcon(alignmentIcon(Qt::AlignHCenter));
    right->setIcon(alignmentIcon(Qt::AlignRight));
    bullet->setIcon(glyphIcon(QStringLiteral("\u2022\u2261")));
    for (QAction *toggle : {bold, italic, underline, left, centre, right, bullet})
        toggle->setCheckable(true);
    auto *alignment = new QActionGroup(this);
    alignment->setExclusive(true);
    for (QAction *action : {left, centre, right})
        alignment->addAction(action);
    left->setChecked(true);

    connect(nieuw, &QAction::triggered, this, &TRtfEditor::newDocument);
    connect(openen, &QAction::triggered, this, &TRtfEditor::openDocument);
    connect(opslaan, &QAction::triggered, this, [this] { save(); });
    connect(opslaanAls, &QAction::triggered, this, [this] { saveAs(); });
    connect(afdrukken, &QAction::triggered, this, &TRtfEditor::print);
    connect(afsluiten, &QAction::triggered, this, &QWidget::close);
    connect(undo, &QAction::triggered, m_text, &QTextEdit::undo);
    connect(cut, &QAction::triggered, m_text, &QTextEdit::cut);
    connect(copy, &QAction::triggered, m_text, &QTextEdit::copy);
    connect(paste, &QAction::triggered, m_text, &QTextEdit::paste);
    connect(lettertype, &QAction::triggered, this, &TRtfEditor::chooseFont);
    connect(bold, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat format;
        format.setFontWeight(on ? QFont::Bold : QFont::Normal);
        applyCharFormat(format);
    });
    connect(italic, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat format;
        format.setFontItalic(on);
        applyCharFormat(format);
    });
    connect(underline, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat format;
        format.setFontUnderline(on);
        applyCharFormat(format);
    });
    connect(left, &QAction::triggered, this, [this] { applyAlignment(Qt::AlignLeft); });
    connect(centre, &QAction::triggered, this, [this] { applyAlignment(Qt::AlignHCenter); });
    connect(right, &QAction::triggered, this, [this] { applyAlignment(Qt::AlignRight); });
    connect(bullet, &QAction::triggered, this, &TRtfEditor::toggleBullet);

    undo->setEnabled(false);
    cut->setEnabled(false);
    copy->setEnabled(false);
    connect(m_text, &QTextEdit::undoAvailable, undo, &QAction::setEnabled);
    connect(m_text, &QTextEdit::copyAvailable, cut, &QAction::setEnabled);
    connect(m_text, &QTextEdit::copyAvailable, copy, &QAction::setEnabled);
    const auto updatePaste = [this, paste] { paste->setEnabled(m_text->canPaste()); };
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, updatePaste);
    connect(m_text, &QTextEdit::cursorPositionChanged, this, updatePaste);
    updatePaste();

    auto *menuBar = new QMenuBar(this);
    QMenu *bestand = menuBar->addMenu(QStringLiteral("&Bestand"));
    bestand->setObjectName(QStringLiteral("Menu_Bestand"));
    bestand->addActions({nieuw, openen, opslaan, opslaanAls});
    bestand->addSeparator();
    bestand->addAction(afdrukken);
    bestand->addSeparator();
    bestand->addAction(afsluiten);
    QMenu *bewerken = menuBar->addMenu(QStringLiteral("Be&werken"));
    bewerken->setObjectName(QStringLiteral("Menu_Bewerken"));
    bewerken->addAction(undo);
    bewerken->addSeparator();
    bewerken->addActions({cut, copy, paste});
    bewerken->addSeparator();
    bewerken->addAction(lettertype);
    menuBar->addMenu(QStringLiteral("&Help"))->setObjectName(QStringLiteral("Menu_Help"));
    static_cast<QVBoxLayout *>(layout())->setMenuBar(menuBar);

    auto *toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar"));
    toolBar->addActions({nieuw, openen, afdrukken});
    toolBar->addSeparator();
    toolBar->addActions({cut, copy, paste, undo});
    toolBar->addSeparator();
    m_fontName = new QFontComboBox(toolBar);
    m_fontName->setObjectName(QStringLiteral("FontName"));
    m_fontName->setToolTip(QStringLiteral("Het lettertype selecteren voor de huidige selectie"));
    m_fontName->setStatusTip(m_fontName->toolTip());
    m_fontName->setMaximumWidth(170);
    m_fontSize = new QSpinBox(toolBar);
    m_fontSize->setObjectName(QStringLiteral("FontSize"));
    m_fontSize->setRange(0, 100);
    m_fontSize->setToolTip(QStringLiteral("De lettergrootte selecteren voor de huidige selectie"));
    m_fontSize->setStatusTip(m_fontSize->toolTip());
    toolBar->addWidget(m_fontName);
    toolBar->addWidget(m_fontSize);
    toolBar->addSeparator();
    toolBar->addActions({bold, italic, underline});
    toolBar->addSeparator();
    toolBar->addActions({left, centre, right});
    toolBar->addSeparator();
    toolBar->addAction(bullet);
    layout()->addWidget(toolBar);

    connect(m_fontName, &QFontComboBox::currentFontChanged, this, [this](const QFont &chosen) {
        QTextCharFormat format;
        format.setFontFamilies({chosen.family()});
        applyCharFormat(format);
    });
    connect(m_fontSize, &QSpinBox::valueChanged, this, [this](int size) {
        if (size <= 0)
            return;
        QTextCharFormat format;
        format.setFontPointSize(size);
        applyCharFormat(format);
    });
}

// ---- Setting up and loading -------------------------------------------------

void TRtfEditor::setFileName(const QString &fileName)
{
    m_table = nullptr;
    m_name = fileName.isEmpty() ? untitled : fileName;
}

void TRtfEditor::setMemoField(Table *table, const QString &field)
{
    m_table = table;
    m_field = field;
    m_name.clear();
}

bool TRtfEditor::isModified() const
{
    return m_text->document()->isModified();
}

void TRtfEditor::showEvent(QShowEvent *event)
{
    if (!m_loaded) {
        m_loaded = true;
        if (!m_settings)
            m_ownSettings = std::make_unique<UserSettings>();
        UserSettings &settings = m_settings ? *m_settings : *m_ownSettings;
        WidgetPlacement::apply(*this, settings.readPlacement(sectionName), size());
        loadDocument();
        m_text->setFocus();
    }
    QDialog::showEvent(event);
}

void TRtfEditor::loadDocument()
{
    if (isMemoMode()) {
        m_memoCopy = m_table->isOpen() ? m_table->value(m_field).toString() : QString();
        RtfReader::read(m_memoCopy, m_text->document());
        m_plainText = false;
        resetDocument();
    } else if (m_name != untitled) {
        if (!loadFile(m_name))
            setDocumentName(untitled);
    } else {
        resetDocument();
    }
    updateCaption();
    updateFromSelection();
}

void TRtfEditor::resetDocument()
{
    QTextDocument *document = m_text->document();
    document->setDocumentMargin(textMargin);
    document->clearUndoRedoStacks();
    document->setModified(false);
    m_text->moveCursor(QTextCursor::Start);
}

bool TRtfEditor::loadFile(const QString &fileName, bool readOnly)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        Dlg::error(QStringLiteral("Het bestand %1 kan niet worden geopend.").arg(QDir::toNativeSeparators(fileName)));
        return false;
    }
    const QByteArray data = file.readAll();
    m_plainText = !looksLikeRtf(data);
    if (m_plainText) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(data);
        m_utf8 = !utf8.hasError();
        if (!m_utf8)
            text = QString::fromLatin1(data);
        m_crlf = text.contains(QLatin1String("\r\n"));
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        m_text->document()->setPlainText(text);
    } else {
        RtfReader::read(data, m_text->document());
    }
    m_text->setReadOnly(readOnly);
    resetDocument();
    setDocumentName(fileName);
    updateFromSelection();
    return true;
}

void TRtfEditor::setDocumentName(const QString &name)
{
    m_name = name;
    updateCaption();
}

void TRtfEditor::updateCaption()
{
    const QString name = isMemoMode() ? QString() : QFileInfo(m_name).fileName();
    setWindowTitle(QStringLiteral("%1 - %2").arg(name, ProgramInfo::title()));
}

// ---- Saving -------------------------------------------------------------------

bool TRtfEditor::writeFile(const QString &fileName, bool plainText)
{
    QString error;
    bool written = false;
    if (plainText) {
        QString text = m_text->document()->toPlainText();
        if (m_crlf)
            text.replace(u'\n', QLatin1String("\r\n"));
        // Old layout files are Latin-1; text that Latin-1 cannot hold is written as UTF-8.
        const bool latin1 = !m_utf8 && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 256; });
        written = OutputFile::writeFile(fileName, latin1 ? text.toLatin1() : text.toUtf8(), &error);
    } else {
        written = saveRtfFile(fileName, m_text->document(), &error);
    }
    if (!written) {
        Dlg::error(QStringLiteral("Het bestand %1 kan niet worden opgeslagen.").arg(QDir::toNativeSeparators(fileName))
                   + (error.isEmpty() ? QString() : QStringLiteral("\n") + error));
        return false;
    }
    return true;
}

bool TRtfEditor::save()
{
    if (isMemoMode()) {
        m_memoCopy = RtfWriter::toString(m_text->document());
        Table *table = m_table;
        const QString field = m_field;
        const QString copy = m_memoCopy;
        if (!TableActions::run([table, field, copy] {
                if (!table->isEditing())
                    table->edit();
                table->setValue(field, copy);
            }))
            return false;
        m_text->document()->setModified(false);
        return true;
    }
    if (m_name == untitled)
        return saveAs();
    if (!writeFile(m_name, m_plainText))
        return false;
    m_text->document()->setModified(false);
    return true;
}

bool TRtfEditor::saveAs()
{
    QFileDialog dialog(this, QStringLiteral("Opslaan als"), m_openDirectory, fileFilter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("rtf"));
    if (m_plainText)
        dialog.selectNameFilter(fileFilter.split(QLatin1String(";;")).constLast());
    if (!isMemoMode() && m_name != untitled)
        dialog.selectFile(m_name);
    if (showModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const QString fileName = dialog.selectedFiles().constFirst();
    if (const QString refused = OutputFile::refusal(fileName); !refused.isEmpty()) {
        Dlg::error(refused);
        return false;
    }
    if (QFileInfo::exists(fileName)
        && Dlg::askYesNoCancel(QStringLiteral("OK om %1 te overschrijven").arg(QDir::toNativeSeparators(fileName)))
               != Dlg::Answer::Yes)
        return false;
    const bool plainText = isTextFileName(fileName);
    if (!writeFile(fileName, plainText))
        return false;
    // A memo stays a memo; a file save names the document after its new file.
    if (!isMemoMode()) {
        m_plainText = plainText;
        setDocumentName(fileName);
        m_text->document()->setModified(false);
    }
    return true;
}

bool TRtfEditor::confirmLeave()
{
    if (!isModified())
        return true;
    const QString name = isMemoMode() ? m_field : m_name;
    switch (Dlg::askYesNoCancel(QStringLiteral("Wijzigingen opslaan in %1?").arg(name))) {
    case Dlg::Answer::Yes:
        return save();
    case Dlg::Answer::No:
        return true;
    default:
        return false;
    }
}

// ---- Commands -----------------------------------------------------------------

void TRtfEditor::newDocument()
{
    if (!confirmLeave())
        return;
    m_text->document()->clear();
    m_text->setReadOnly(false);
    m_plainText = false;
    m_utf8 = false;
    m_crlf = false;
    if (!isMemoMode())
        setDocumentName(untitled);
    resetDocument();
    updateFromSelection();
}

void TRtfEditor::openDocument()
{
    if (!confirmLeave())
        return;
    QFileDialog dialog(this, QStringLiteral("Openen"), m_openDirectory, fileFilter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("rtf"));
    auto *readOnly = new QCheckBox(QStringLiteral("Alleen &lezen"), &dialog);
    readOnly->setObjectName(QStringLiteral("ReadOnly"));
    if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout()))
        grid->addWidget(readOnly, grid->rowCount(), 0, 1, -1);
    if (showModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString fileName = dialog.selectedFiles().constFirst();
    m_table = nullptr; // an opened file replaces a memo
    loadFile(fileName, readOnly->isChecked());
}

void TRtfEditor::openDroppedFile(const QString &fileName)
{
    if (!confirmLeave())
        return;
    m_table = nullptr;
    loadFile(fileName);
}

void TRtfEditor::print()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (showModal(&dialog) != QDialog::Accepted)
        return;
    printTo(printer);
}

bool TRtfEditor::printTo(QPrinter &printer)
{
    report::PageSetup setup;
    setup.margins = QMarginsF(20, 20, 20, 20);
    setup.jobTitle = m_name.isEmpty() ? m_field : m_name;
    report::ReportEngine engine(report::PrinterOutput::withPrinter(setup, printer));
    const report::RichTextBuffer buffer = report::RichTextBuffer::fromDocument(*m_text->document());
    const report::PageModel model = engine.run([&buffer](report::ReportEngine &page) {
        page.printText(buffer, page.leftMargin(), page.rightEdge());
    });
    printer.setDocName(setup.jobTitle);
    return report::PrinterOutput::print(model, printer);
}

void TRtfEditor::chooseFont()
{
    QFontDialog dialog(m_text->currentFont(), this);
    if (showModal(&dialog) != QDialog::Accepted)
        return;
    QTextCharFormat format;
    format.setFont(dialog.selectedFont(), QTextCharFormat::FontPropertiesSpecifiedOnly);
    applyCharFormat(format);
    updateFromSelection();
}

// ---- Formatting ---------------------------------------------------------------

// The selection when there is one; otherwise the document's default font.
void TRtfEditor::applyCharFormat(const QTextCharFormat &format)
{
    if (m_updating || m_text->isReadOnly())
        return;
    QTextCursor cursor = m_text->textCursor();
    if (cursor.hasSelection()) {
        cursor.mergeCharFormat(format);
    } else {
        QTextDocument *document = m_text->document();
        QFont font = document->defaultFont();
        if (format.hasProperty(QTextFormat::FontFamilies))
            font.setFamilies(format.fontFamilies().toStringList());
        if (format.hasProperty(QTextFormat::FontPointSize))
            font.setPointSizeF(format.fontPointSize());
        if (format.hasProperty(QTextFormat::FontWeight))
            font.setWeight(QFont::Weight(format.fontWeight()));
        if (format.hasProperty(QTextFormat::FontItalic))
            font.setItalic(format.fontItalic());
        if (format.hasProperty(QTextFormat::TextUnderlineStyle) || format.hasProperty(QTextFormat::FontUnderline))
            font.setUnderline(format.fontUnderline());
        document->setDefaultFont(font);
        document->setModified(true);
    }
    updateFromSelection();
}

void TRtfEditor::applyAlignment(Qt::Alignment alignment)
{
    if (m_updating || m_text->isReadOnly())
        return;
    m_text->setAlignment(alignment);
}

void TRtfEditor::toggleBullet(bool on)
{
    if (m_updating || m_text->isReadOnly())
        return;
    QTextCursor cursor = m_text->textCursor();
    cursor.beginEditBlock();
    if (on) {
        cursor.createList(QTextListFormat::ListDisc);
    } else if (QTextList *list = cursor.currentList()) {
        list->remove(cursor.block());
        QTextBlockFormat format = cursor.blockFormat();
        format.setIndent(0);
        cursor.setBlockFormat(format);
    }
    cursor.endEditBlock();
}

// Ruler indents are points as the paragraph model counts them: the first line from the text's
// left edge, the other lines relative to the first line.
void TRtfEditor::applyIndents(int marker)
{
    if (m_text->isReadOnly()) {
        updateFromSelection();
        return;
    }
    QTextCursor cursor = m_text->textCursor();
    QTextBlockFormat format = cursor.blockFormat();
    double first = toPoints(format.leftMargin() + format.textIndent());
    double left = toPoints(-format.textIndent());
    double right = toPoints(format.rightMargin());
    switch (RtfRuler::Marker(marker)) {
    case RtfRuler::Marker::First:
        first = m_ruler->firstIndent();
        left = m_ruler->leftIndent();
        break;
    case RtfRuler::Marker::Left:
        left = m_ruler->leftIndent();
        break;
    case RtfRuler::Marker::Right:
        right = m_ruler->rightIndent();
        break;
    }
    format.setLeftMargin(toPixels(first + left));
    format.setTextIndent(toPixels(-left));
    format.setRightMargin(toPixels(right));
    cursor.setBlockFormat(format);
    updateFromSelection();
}

// Brings the toolbar, the ruler and the status bar in line with the selection, without the
// controls writing back.
void TRtfEditor::updateFromSelection()
{
    const QScopedValueRollback updating(m_updating, true);
    const QTextCursor cursor = m_text->textCursor();
    const QTextBlockFormat block = cursor.blockFormat();
    m_ruler->setIndents(toPoints(block.leftMargin() + block.textIndent()), toPoints(-block.textIndent()),
                        toPoints(block.rightMargin()));

    const QTextCharFormat format = cursor.charFormat();
    const QFont defaults = m_text->document()->defaultFont();
    const QFont font = format.font().resolve(defaults);
    const auto check = [this](const char *name, bool on) {
        if (auto *action = findChild<QAction *>(QString::fromLatin1(name)))
            action->setChecked(on);
    };
    check("Action_Vet", font.bold());
    check("Action_Cursief", font.italic());
    check("Action_Onderstrepen", font.underline());
    check("Action_Opsomming", cursor.currentList() != nullptr);
    const Qt::Alignment alignment = block.alignment() & Qt::AlignHorizontal_Mask;
    check("Action_Links", !(alignment & (Qt::AlignHCenter | Qt::AlignRight)));
    check("Action_Centreren", alignment & Qt::AlignHCenter);
    check("Action_Rechts", alignment & Qt::AlignRight);
    m_fontSize->setValue(int(std::lround(font.pointSizeF() > 0 ? font.pointSizeF() : 0)));
    m_fontName->setCurrentFont(font);
    updatePosition();
}

// One-based line and column of the cursor, counting the lines as they are shown.
void TRtfEditor::updatePosition()
{
    const QTextCursor cursor = m_text->textCursor();
    const QTextBlock current = cursor.block();
    int line = 0;
    for (QTextBlock block = m_text->document()->begin(); block.isValid() && block != current; block = block.next())
        line += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    const int inBlock = cursor.positionInBlock();
    int column = inBlock;
    if (const QTextLayout *layout = current.layout(); layout && layout->lineCount() > 0) {
        const QTextLine shown = layout->lineForTextPosition(inBlock);
        if (shown.isValid()) {
            line += shown.lineNumber();
            column = inBlock - shown.textStart();
        }
    }
    m_position->setText(QString::asprintf("Regel: %3d   Kolom: %3d", line + 1, column + 1));
}

void TRtfEditor::updateModified()
{
    const bool modified = isModified();
    m_modified->setText(modified ? QStringLiteral("Gewijzigd") : QString());
    if (auto *opslaan = findChild<QAction *>(QStringLiteral("Action_Opslaan")))
        opslaan->setEnabled(modified);
}

// ---- Closing --------------------------------------------------------------------

void TRtfEditor::reject()
{
    close();
}

void TRtfEditor::closeEvent(QCloseEvent *event)
{
    if (!confirmLeave()) {
        event->ignore();
        return;
    }
    if (m_loaded) {
        UserSettings &settings = m_settings ? *m_settings : *m_ownSettings;
        settings.writePlacement(sectionName, WidgetPlacement::capture(*this));
        settings.save();
    }
    event->accept();
    QDialog::done(QDialog::Accepted);
}

bool TRtfEditor::event(QEvent *event)
{
    if (event->type() == QEvent::StatusTip) {
        m_hint->setText(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QDialog::event(event);
}
