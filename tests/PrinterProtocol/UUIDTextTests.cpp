/*
 * Checks that a UUID is written in upper case, shortened to its first eight digits, and read back
 * from text in either case or a mix.
 */
#include "PrinterProtocol/UUIDText.h"

#include <gtest/gtest.h>

using namespace quillop;

TEST(UUIDText, CanonicalUpperCaseAndShortID) {
    const QUuid id = QUuid::fromString(QStringLiteral("1b4e28ba-2fa1-11d2-883f-0016d3cca427"));
    EXPECT_EQ(uuidText(id), "1B4E28BA-2FA1-11D2-883F-0016D3CCA427");
    EXPECT_EQ(shortID(id), "1B4E28BA");
}

TEST(UUIDText, ReadsOnlyTheBare36CharacterForm) {
    const QUuid id = QUuid::fromString(QStringLiteral("1b4e28ba-2fa1-11d2-883f-0016d3cca427"));
    EXPECT_EQ(uuidFromText("1b4e28ba-2fa1-11d2-883f-0016d3cca427"), id);
    EXPECT_EQ(uuidFromText("1B4E28BA-2FA1-11D2-883F-0016D3CCA427"), id);
    EXPECT_EQ(uuidFromText("1b4E28Ba-2FA1-11d2-883F-0016D3CCa427"), id);
    // The all-zero text is valid input: it yields a null QUuid, which differs from the empty
    // result of a failed read.
    EXPECT_EQ(uuidFromText("00000000-0000-0000-0000-000000000000"), QUuid());
    // The misplaced underscore, the g and the leading space keep the length at 36, so a length
    // check alone would let them through.
    for (const char* bad : {"", "{1b4e28ba-2fa1-11d2-883f-0016d3cca427}", "1b4e28ba2fa111d2883f0016d3cca427",
                            "1b4e28ba-2fa1-11d2-883f-0016d3cca42", "1b4e28ba-2fa1-11d2-883f-0016d3cca4277",
                            "1b4e28ba-2fa1-11d2-883f_0016d3cca427", "1b4e28bg-2fa1-11d2-883f-0016d3cca427",
                            " b4e28ba-2fa1-11d2-883f-0016d3cca427"})
        EXPECT_FALSE(uuidFromText(bad)) << bad;
}
