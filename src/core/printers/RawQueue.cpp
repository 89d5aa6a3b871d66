/*
 * Recognises a driverless queue by its model text and derives its paper from the default media.
 * The media text becomes a width in millimetres, and that width selects one of two fixed roll
 * geometries.
 */
#include "core/printers/RawQueue.h"

#include <QRegularExpression>
#include <cups/cups.h>

namespace {
// Rolls narrower than this are 58 mm rolls.
constexpr double kNarrowRollBelow = 70.0;

PaperGeometry roll58()
{
    PaperGeometry paper;
    paper.paperWidth = 58;
    paper.printableLeft = 5;
    paper.printableWidth = 48;
    return paper;
}
} // namespace

bool RawQueue::isRaw(const QString& makeAndModel)
{
    return makeAndModel == QLatin1String(kMakeAndModel);
}

std::optional<double> RawQueue::mediaWidth(const QString& media)
{
    const QByteArray name = media.trimmed().toUtf8();
    if (name.isEmpty())
        return std::nullopt;
    // libcups knows the standard names and the PPD-style sizes; widths are in hundredths
    // of a millimetre.
    const pwg_media_t* known = pwgMediaForPWG(name.constData());
    if (!known)
        known = pwgMediaForPPD(name.constData());
    if (known && known->width > 0)
        return known->width / 100.0;
    static const QRegularExpression width(QStringLiteral("^(\\d{1,3}(?:[.,]\\d+)?)\\s*mm$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = width.match(QString::fromUtf8(name));
    if (!m.hasMatch())
        return std::nullopt;
    const double mm = m.captured(1).replace(u',', u'.').toDouble();
    return mm > 0 ? std::optional<double>(mm) : std::nullopt;
}

PaperGeometry RawQueue::paper(const QString& mediaDefault)
{
    const std::optional<double> width = mediaWidth(mediaDefault);
    // An unreadable width and exactly 70 mm both take the wide roll.
    return width && *width < kNarrowRollBelow ? roll58() : PaperGeometry::receiptRoll();
}
