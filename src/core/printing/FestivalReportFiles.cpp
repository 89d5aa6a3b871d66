/*
 * Evaluates the register folders once and turns that single result into the requested files, so
 * the PDF and the CSV show the same figures and the same time. The work stops at the first
 * failure, and Outcome carries the evaluation, the paths written so far and the error. summary
 * then reads only that Outcome and can be called after success and failure alike.
 */
#include "core/printing/FestivalReportFiles.h"

#include "base/os/FileError.h"
#include "base/os/Files.h"
#include "core/printing/FestivalReportPdf.h"
#include "core/sale/FestivalCsv.h"

#include <QDir>

namespace {
bool writeFile(const QString& path, const QByteArray& bytes, FestivalReportFiles::Outcome& out)
{
    int error = 0;
    if (Files::replaceAtomically(path, bytes, &error)) {
        out.written << path;
        return true;
    }
    // An error code of 0 means that the failed replacement named no system error; the message then
    // says write-protected.
    out.error =
        QStringLiteral("Die Datei\n%1\nkann nicht geschrieben werden (%2).")
            .arg(QDir::toNativeSeparators(path),
                 error != 0 ? FileError::german(error) : QStringLiteral("schreibgesch\u00FCtzt"));
    return false;
}
} // namespace

FestivalReportFiles::Outcome FestivalReportFiles::write(const QStringList& folders,
                                                        const QString& pdfPath,
                                                        const QString& csvPath,
                                                        const QDateTime& now)
{
    Outcome out;
    out.evaluation = FestivalEvaluation::evaluate(folders);
    if (out.evaluation.registers().isEmpty()) {
        out.error = QStringLiteral("Keiner der angegebenen Ordner ist der Programmordner einer "
                                   "Kasse. Es wurde nichts geschrieben.");
        return out;
    }
    if (!pdfPath.isEmpty()) {
        const QByteArray pdf = FestivalReportPdf::render(out.evaluation, now);
        // The PDF is rendered completely in memory before its path is touched, so a failed
        // rendering leaves an existing file as it was.
        if (pdf.isEmpty()) {
            out.error = QStringLiteral("Die PDF-Datei der Festival-Auswertung lie\u00DF sich nicht "
                                       "erzeugen.");
            return out;
        }
        if (!writeFile(pdfPath, pdf, out))
            return out;
    }
    // When the CSV fails, the PDF already written stays on disk and in `written`; ok remains
    // false, and summary reports both the path and the error.
    if (!csvPath.isEmpty() && !writeFile(csvPath, FestivalCsv::bytes(out.evaluation, now), out))
        return out;
    out.ok = true;
    return out;
}

QString FestivalReportFiles::summary(const Outcome& outcome)
{
    const FestivalEvaluation& e = outcome.evaluation;
    QStringList lines;
    if (!outcome.written.isEmpty()) {
        lines << QStringLiteral("Die Festival-Auswertung wurde geschrieben:");
        for (const QString& path : outcome.written)
            lines << QStringLiteral("  ") + QDir::toNativeSeparators(path);
    }
    if (!outcome.ok)
        lines << outcome.error;
    lines << FestivalEvaluation::totalsText(e) + u'.';
    if (!e.problems().isEmpty())
        lines << QStringLiteral("ACHTUNG: %1 Hinweise (nicht mitgez\u00E4hlte Zeilen, unlesbare "
                                "Dateien oder doppelte Kassen); sie stehen im Bericht.")
                     .arg(e.problems().size());
    return lines.join(u'\n');
}
