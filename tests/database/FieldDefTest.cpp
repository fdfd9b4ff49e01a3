#include "database/FieldDef.h"

#include <gtest/gtest.h>

TEST(FieldDef, DeclaredTypesRoundTrip)
{
    const FieldDefs fields = {
        {QStringLiteral("A"), FieldType::Alpha, 40}, {QStringLiteral("M"), FieldType::Memo, 1},
        {QStringLiteral("I"), FieldType::Integer}, {QStringLiteral("S"), FieldType::ShortInteger},
        {QStringLiteral("N"), FieldType::Number}, {QStringLiteral("G"), FieldType::Money},
        {QStringLiteral("L"), FieldType::Logical}, {QStringLiteral("D"), FieldType::Date},
    };
    for (const FieldDef &field : fields) {
        FieldDef parsed{field.name};
        ASSERT_TRUE(parseDeclaredType(declaredType(field), false, parsed)) << qPrintable(field.name);
        EXPECT_EQ(parsed, field) << qPrintable(field.name);
    }
    FieldDef key{QStringLiteral("Id")};
    ASSERT_TRUE(parseDeclaredType(QStringLiteral("INTEGER"), true, key));
    EXPECT_EQ(key.type, FieldType::AutoInc);
    FieldDef foreign;
    EXPECT_FALSE(parseDeclaredType(QStringLiteral("VARCHAR(20)"), false, foreign));
}
