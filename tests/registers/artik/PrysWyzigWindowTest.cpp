#include "ArtikFixture.h"

#include "registers/artik/window/TForm_PrysWyzig.h"

#include "core/ProcessLocale.h"

#include <QDateEdit>
#include <QTest>
#include <QDoubleSpinBox>
#include <QListWidget>

namespace {

using PrysWyzigWindowTest = ArtikFixture;

TEST_F(PrysWyzigWindowTest, AutomaticSalesPriceOnlyWhileSalesPriceIsOff)
{
    TForm_PrysWyzig form(*artik);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Prijzen wijzigen"));
    EXPECT_TRUE(form.isChecked(TForm_PrysWyzig::Inkoopprijs));
    EXPECT_EQ(form.DateEdit1->date(), QDate::currentDate());

    form.setChecked(TForm_PrysWyzig::VerkoopprijsAutomatisch, true);
    EXPECT_TRUE(form.isChecked(TForm_PrysWyzig::VerkoopprijsAutomatisch));
    form.setChecked(TForm_PrysWyzig::Verkoopprijs, true);
    QListWidgetItem *automatic = form.CheckListBox1->item(TForm_PrysWyzig::VerkoopprijsAutomatisch);
    EXPECT_FALSE(automatic->flags() & Qt::ItemIsEnabled);
    EXPECT_FALSE(form.isChecked(TForm_PrysWyzig::VerkoopprijsAutomatisch));
    form.setChecked(TForm_PrysWyzig::Verkoopprijs, false);
    EXPECT_TRUE(automatic->flags() & Qt::ItemIsEnabled);
}

TEST_F(PrysWyzigWindowTest, PurchasePercentageIsCopiedToSalesAndStartChangesTheGroup)
{
    addGroup(QStringLiteral("Bestrating"), 25);
    const qint64 id = addArticle(QStringLiteral("B-1"), 1.25, 3.00);
    TForm_PrysWyzig form(*artik);
    form.EditInkoop->setValue(10);
    EXPECT_EQ(form.EditVerkoop->value(), 10);
    form.DateEdit1->setDate(QDate(2027, 3, 1));
    ASSERT_TRUE(form.BtnStartClick());
    EXPECT_EQ(QString::number(stored(id, QStringLiteral("Inkoop")).toDouble(), 'f', 2), QStringLiteral("1.38"));
    EXPECT_EQ(stored(id, QStringLiteral("Verkoop")).toDouble(), 3.00);
    EXPECT_EQ(stored(id, QStringLiteral("LaatstePrWijziging")).toDate(), QDate(2027, 3, 1));
}

// "10,5" is ten and a half percent under every desktop locale, also under C and English ones
// where Qt's own spin box would read the comma as a thousands separator.
TEST_F(PrysWyzigWindowTest, PercentagesFollowTheProgramFormatsWhateverTheDesktopLocale)
{
    for (const QLocale &desktop : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        SCOPED_TRACE(desktop.name().toStdString());
        QLocale::setDefault(desktop);
        ProcessLocale::install();
        TForm_PrysWyzig form(*artik);
        form.show();
        form.EditInkoop->setFocus();
        form.EditInkoop->selectAll();
        QTest::keyClicks(form.EditInkoop, QStringLiteral("10,5"));
        QTest::keyClick(form.EditInkoop, Qt::Key_Tab);
        EXPECT_DOUBLE_EQ(form.EditInkoop->value(), 10.5);
        EXPECT_DOUBLE_EQ(form.EditVerkoop->value(), 10.5);
        EXPECT_EQ(form.EditVerkoop->text(), QStringLiteral("10,50"));
        EXPECT_EQ(form.DateEdit1->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    }
    QLocale::setDefault(ProcessLocale::locale());
}

} // namespace
