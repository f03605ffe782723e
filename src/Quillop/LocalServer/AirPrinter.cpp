/*
 * Makes the name and UUID under which an AirPrint queue appears on the network.
 */
#include "Quillop/LocalServer/AirPrinter.h"

#include <QString>

namespace quillop {

std::string sanitizeAirPrintName(std::string_view name) {
    QString text = QString::fromUtf8(name.data(), qsizetype(name.size())).trimmed();
    if (text.isEmpty()) text = QStringLiteral("Quillop");
    // Remove whole characters (a surrogate pair or a combined sequence counts as one) from the end.
    while (text.toUtf8().size() >= 64) {
        qsizetype cut = text.size() - 1;
        // A low surrogate goes together with its high one, so no half pair is left to encode.
        if (cut > 0 && text.at(cut).isLowSurrogate() && text.at(cut - 1).isHighSurrogate()) --cut;
        text.truncate(cut);
    }
    return text.toStdString();
}

QUuid airPrinterUUID(const QUuid& base, const QUuid& printer) {
    QByteArray bytes = base.toRfc4122();
    const QByteArray other = printer.toRfc4122();
    for (int i = 0; i < 16; ++i) bytes[i] = char(bytes[i] ^ other[i]);
    // Version 4 and the RFC variant replace six bits: 0xE7 becomes 0x47 here, and 0xD5 becomes
    // 0x95 below.
    bytes[6] = char((quint8(bytes[6]) & 0x0F) | 0x40);
    bytes[8] = char((quint8(bytes[8]) & 0x3F) | 0x80);
    return QUuid::fromRfc4122(bytes);
}

} // namespace quillop
