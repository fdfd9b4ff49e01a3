#include "DataUiFixture.h"

#include "documents/rtf/RtfReader.h"
#include "frame/ShowModal.h"
#include "frame/data/DataSource.h"
#include "frame/data/DbCheckBox.h"
#include "frame/data/DbDateEdit.h"
#include "frame/data/DbEdit.h"
#include "frame/data/DbLookupCombo.h"
#include "frame/data/DbMemo.h"
#include "frame/data/DbNumberEdit.h"
#include "frame/data/DbPathEdit.h"
#include "frame/data/DbRichEdit.h"
#include "frame/data/DbSpinEdit.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// A window with a control per field, bound to the articles, and a second edit to move the
// focus to.
class ControlsTest : public DataUiFixture {
protected:
    void SetUp() override
    {
        DataUiFixture::SetUp();
        addArticles();
        source.setTable(&articles);
        layout = new QVBoxLayout(&window);
        other = new QLineEdit(&window);
        layout->addWidget(other);
    }

    template <typename Control>
    Control *add(Control *control, const QString &field)
    {
        layout->addWidget(control);
        control->bind(&source, field);
        return control;
    }

    void show()
    {
        window.show();
        QApplication::setActiveWindow(&window);
    }

    void leave(QWidget *control)
    {
        control->setFocus();
        other->setFocus();
    }

    DataSource source;
    QWidget window;
    QVBoxLayout *layout = nullptr;
    QLineEdit *other = nullptr;
};

} // namespace

TEST_F(ControlsTest, TextEditFollowsTheRecordAndWritesEveryKeystroke)
{
    auto *edit = add(new DbEdit, QStringLiteral("Omschrijving"));
    EXPECT_EQ(edit->text(), "Tegel grijs");
    EXPECT_EQ(edit->maxLength(), 30);

    QTest::keyClicks(edit, QStringLiteral(" XL"));
    EXPECT_EQ(articles.state(), Table::State::Edit);
    EXPECT_EQ(articles.value(QStringLiteral("Omschrijving")).toString(), "Tegel grijs XL");

    articles.post();
    articles.next();
    EXPECT_EQ(edit->text(), "Tegel rood");
    articles.prior();
    EXPECT_EQ(edit->text(), "Tegel grijs XL");
}

TEST_F(ControlsTest, ReadOnlyAndKeyFieldsAreNotWritten)
{
    auto *key = add(new DbEdit, QStringLiteral("ArtId"));
    QTest::keyClicks(key, QStringLiteral("9"));
    EXPECT_EQ(articles.state(), Table::State::Browse);
    EXPECT_EQ(key->text(), "1");

    auto *code = add(new DbEdit, QStringLiteral("Code"));
    code->setFieldReadOnly(true);
    QTest::keyClicks(code, QStringLiteral("X"));
    EXPECT_EQ(articles.state(), Table::State::Browse);
}

TEST_F(ControlsTest, NumberEditShowsItsFormatAndTakesDutchNumbers)
{
    auto *price = add(new DbNumberEdit, QStringLiteral("Prijs"));
    price->setDisplayFormat(QStringLiteral(",0.00"));
    articles.moveTo(2);
    EXPECT_EQ(price->text(), "1.234,50");
    show();

    price->setFocus();
    EXPECT_EQ(price->text(), "1234,5"); // plain while typing
    price->selectAll();
    QTest::keyClicks(price, QStringLiteral("2.345,75"));
    EXPECT_EQ(articles.state(), Table::State::Edit);
    other->setFocus();
    EXPECT_DOUBLE_EQ(articles.value(QStringLiteral("Prijs")).toDouble(), 2345.75);
    EXPECT_EQ(price->text(), "2.345,75");

    price->setFocus();
    price->selectAll();
    QTest::keyClicks(price, QStringLiteral("12,3,4"));
    other->setFocus();
    EXPECT_EQ(presenter.lastText(), "12,3,4 is geen geldig getal (Prijs)");
    EXPECT_FALSE(source.updateRecord()); // the bad text blocks a post
    EXPECT_DOUBLE_EQ(articles.value(QStringLiteral("Prijs")).toDouble(), 2345.75);

    price->setFocus();
    price->clear();
    QTest::keyClicks(price, QStringLiteral(" "));
    EXPECT_TRUE(source.updateRecord());
    EXPECT_TRUE(articles.value(QStringLiteral("Prijs")).isNull());
}

TEST_F(ControlsTest, DateEditReadsShortDatesWithTheCenturyWindow)
{
    auto *date = add(new DbDateEdit, QStringLiteral("Datum"));
    date->setCenturyStart(1950);
    EXPECT_EQ(date->text(), "01/03/2026");
    show();

    struct Case {
        const char *typed;
        QDate stored;
    };
    const Case cases[] = {
        {"1-2-26", QDate(2026, 2, 1)},
        {"13.12.49", QDate(2049, 12, 13)},
        {"13/12/50", QDate(1950, 12, 13)},
        {"7 januari 2027", QDate(2027, 1, 7)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        date->setFocus();
        date->selectAll();
        QTest::keyClicks(date, QString::fromUtf8(c.typed));
        other->setFocus();
        EXPECT_EQ(articles.value(QStringLiteral("Datum")).toDate(), c.stored);
        EXPECT_EQ(date->text(), c.stored.toString(QStringLiteral("dd/MM/yyyy")));
    }

    date->setFocus();
    date->selectAll();
    QTest::keyClicks(date, QStringLiteral("31/02/2026"));
    other->setFocus();
    EXPECT_EQ(presenter.lastText(), "31/02/2026 is geen geldige datum (Datum)");
    EXPECT_EQ(articles.value(QStringLiteral("Datum")).toDate(), QDate(2027, 1, 7));
}

TEST_F(ControlsTest, CheckBoxMemoAndSpinWriteAtOnce)
{
    auto *active = add(new DbCheckBox(QStringLiteral("Actief")), QStringLiteral("Actief"));
    auto *memo = add(new DbMemo, QStringLiteral("Notitie"));
    auto *count = add(new DbSpinEdit, QStringLiteral("Aantal"));
    EXPECT_TRUE(active->isChecked());
    EXPECT_EQ(count->value(), 10);

    active->click();
    EXPECT_FALSE(articles.value(QStringLiteral("Actief")).toBool());
    QTest::keyClicks(memo, QStringLiteral("regel"));
    EXPECT_EQ(articles.value(QStringLiteral("Notitie")).toString(), "regel");
    count->stepUp();
    EXPECT_EQ(articles.value(QStringLiteral("Aantal")).toInt(), 11);
    articles.post();

    articles.next();
    EXPECT_FALSE(active->isChecked());
    EXPECT_EQ(memo->toPlainText(), QString());
    EXPECT_EQ(count->value(), 4);
    EXPECT_EQ(articles.state(), Table::State::Browse); // showing a record changes nothing
}

TEST_F(ControlsTest, RichEditWritesRtfOnlyWhenTheTextChanged)
{
    const QString rtf = QStringLiteral("{\\rtf1\\ansi Beste {\\b [NAAM]}\\par}");
    articles.edit();
    articles.setValue(QStringLiteral("Notitie"), rtf);
    articles.post();
    auto *rich = add(new DbRichEdit, QStringLiteral("Notitie"));
    EXPECT_EQ(rich->toPlainText(), "Beste [NAAM]");
    show();

    rich->setFocus();
    other->setFocus();
    EXPECT_EQ(articles.state(), Table::State::Browse);
    EXPECT_EQ(articles.value(QStringLiteral("Notitie")).toString(), rtf);

    rich->setFocus();
    rich->moveCursor(QTextCursor::End);
    QTest::keyClicks(rich, QStringLiteral(" en co"));
    EXPECT_EQ(articles.state(), Table::State::Edit);
    EXPECT_TRUE(source.updateRecord());
    const QString stored = articles.value(QStringLiteral("Notitie")).toString();
    EXPECT_TRUE(stored.startsWith(QLatin1String("{\\rtf"))) << stored.toStdString();
    QTextDocument reread;
    RtfReader::read(stored, &reread);
    EXPECT_EQ(reread.toPlainText(), "Beste [NAAM] en co");
    const QTextCursor found = reread.find(QStringLiteral("[NAAM]"));
    EXPECT_EQ(found.charFormat().fontWeight(), QFont::Bold);

    presenter.answer(Dlg::Answer::Yes);
    rich->clearAll();
    EXPECT_EQ(presenter.lastText(), "Gehele tekst wissen?");
    EXPECT_TRUE(articles.value(QStringLiteral("Notitie")).isNull());
}

TEST_F(ControlsTest, LookupComboWritesTheKeyOfTheChosenEntry)
{
    addUnits();
    auto *combo = add(new DbLookupCombo, QStringLiteral("Eenheid"));
    combo->setLookup(&units, QStringLiteral("EhAfkorting"), QStringLiteral("Eenheid"));
    EXPECT_EQ(combo->count(), 5);
    EXPECT_EQ(combo->currentText(), "stuks"); // "st" shown by its name
    show();

    emit combo->activated(3); // kilogram
    EXPECT_EQ(articles.value(QStringLiteral("Eenheid")).toString(), "kg");
    EXPECT_EQ(combo->currentText(), "kilogram");

    struct Case {
        const char *typed;
        bool freeText;
        const char *stored;
        const char *message;
    };
    const Case cases[] = {
        {"UUR", false, "u", ""},
        {"meter", false, "m", ""},
        {"bak", false, "m", "'bak' staat niet in de lijst."},
        {"bak", true, "bak", ""},
        {"", false, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        presenter.clear();
        combo->setFreeText(c.freeText);
        combo->setFocus();
        combo->lineEdit()->selectAll();
        QTest::keyClick(combo->lineEdit(), Qt::Key_Delete);
        QTest::keyClicks(combo->lineEdit(), QString::fromUtf8(c.typed));
        source.updateRecord();
        EXPECT_EQ(articles.value(QStringLiteral("Eenheid")).toString(), QString::fromUtf8(c.stored));
        EXPECT_EQ(presenter.lastText(), QString::fromUtf8(c.message));
    }
}

TEST_F(ControlsTest, PathEditWritesTheChosenFolder)
{
    auto *path = add(new DbPathEdit(DbPathEdit::Kind::Folder), QStringLiteral("Omschrijving"));
    const ScopedModalHandler modal([&](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        EXPECT_TRUE(files);
        EXPECT_EQ(files->fileMode(), QFileDialog::Directory);
        files->setOption(QFileDialog::DontUseNativeDialog);
        files->setDirectory(dataPath());
        files->selectFile(dataPath());
        dialog->accept();
        return int(QDialog::Accepted);
    });
    path->browseButton()->click();
    EXPECT_EQ(QDir::cleanPath(articles.value(QStringLiteral("Omschrijving")).toString()), QDir::cleanPath(dataPath()));
    EXPECT_EQ(path->lineEdit()->text(), articles.value(QStringLiteral("Omschrijving")).toString());
}
