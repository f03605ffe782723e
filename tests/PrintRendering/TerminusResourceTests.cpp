#include <QFile>

#include <gtest/gtest.h>

// The six bold Terminus faces are embedded, as BDF, with U+FFFD as the default character.
TEST(TerminusResources, SixFacesAreEmbeddedWithReplacementDefault) {
    for (int size : {12, 14, 16, 20, 24, 32}) {
        QFile file(QString(":/PrintRendering/Fonts/ter-u%1b.bdf").arg(size));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << size;
        const QByteArray text = file.readAll();
        EXPECT_TRUE(text.startsWith("STARTFONT 2.1")) << size;
        EXPECT_TRUE(text.contains(QString("\nPIXEL_SIZE %1\n").arg(size).toUtf8())) << size;
        EXPECT_TRUE(text.contains("\nDEFAULT_CHAR 65533\n")) << size;
        EXPECT_TRUE(text.contains("\nENCODING 65533\n")) << size;
        EXPECT_TRUE(text.contains("Bold")) << size;
    }
}
