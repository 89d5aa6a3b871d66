// tovi-print-preview: prints a voucher or a receipt into a PDF file instead of on the
// printer, with the layout of a settings file (first-run values unless a program folder
// is named), so that anyone can look at them without a receipt printer.
//
//   tovi-print-preview voucher OUT.pdf [--program-folder DIR] [--picture FILE] [--slot N]
//   tovi-print-preview receipt OUT.pdf [--program-folder DIR] [--picture FILE] [N=QTY ...]
//
// The receipt lists the given slots and quantities, by default 3 of slot 1 and 1 of
// slot 2. The settings file of DIR is read from a copy and never changed. An output file
// ending in .png gets the dots an ESC/POS printer on a raw queue prints instead, for an
// 80 mm roll or, with --paper 58, a 58 mm roll.
#include "platform/PaperGeometry.h"
#include "platform/PdfPageRenderer.h"
#include "platform/RasterPageRenderer.h"
#include "platform/RawQueue.h"
#include "platform/RecordingPagePrinter.h"
#include "printing/PrintReceipt.h"
#include "printing/PrintVouchers.h"
#include "settings/FirstRunSettings.h"
#include "settings/LoadSettings.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {
int fail(const QString& message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    return 1;
}

// The settings of the program folder (read from a copy), or the first-run settings.
std::optional<MainSettings> loadSettings(const QString& programFolder, QString* error)
{
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        *error = QStringLiteral("Kein temporärer Ordner verfügbar.");
        return std::nullopt;
    }
    SettingsFile copy(ProgramInfo::forFolder(scratch.path()));
    try {
        if (programFolder.isEmpty()) {
            WriteDefaultSettings(copy);
        } else {
            const QString source = SettingsFile(ProgramInfo::forFolder(programFolder)).IniPath();
            if (!QFile::copy(source, copy.IniPath())) {
                *error = QStringLiteral("Die Einstellungsdatei „%1“ lässt sich nicht lesen.")
                             .arg(source);
                return std::nullopt;
            }
        }
        MainSettings settings = LoadSettings(copy).settings;
        // The picture lies in the real program folder, not in the copy's.
        if (!programFolder.isEmpty() && !settings.pictureName.isEmpty()) {
            const ProgramInfo program = ProgramInfo::forFolder(programFolder);
            settings.pictureFile =
                settings.logoFolder.isEmpty()
                    ? program.pathOf(settings.pictureName)
                    : program.pathOf(settings.logoFolder + u'/' + settings.pictureName);
        } else if (programFolder.isEmpty()) {
            settings.pictureFile.clear();
        }
        return settings;
    } catch (const std::exception& e) {
        *error = QString::fromLocal8Bit(e.what());
        return std::nullopt;
    }
}

// A PDF, or for a .png file the printer raster.
bool writeDocument(const PageDocument& document, const PaperGeometry& paper, const QString& path,
                   QString* error)
{
    std::optional<QByteArray> bytes;
    if (path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) {
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        RasterPageRenderer::render(document, paper).save(&png, "PNG");
        bytes = png.data();
    } else {
        bytes = PdfPageRenderer::render(document, paper, error);
    }
    if (!bytes)
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit()) {
        *error =
            QStringLiteral("„%1“ lässt sich nicht schreiben: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Druckt einen Bon oder eine Quittung in eine PDF-Datei."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("art"), QStringLiteral("voucher oder receipt"));
    parser.addPositionalArgument(
        QStringLiteral("ausgabe"),
        QStringLiteral("PDF-Datei, oder PNG: Druckbild eines ESC/POS-Druckers"));
    parser.addPositionalArgument(QStringLiteral("N=MENGE"),
                                 QStringLiteral("Quittung: Menge je Taste (Vorgabe 1=3 2=1)"));
    const QCommandLineOption folderOption(
        QStringLiteral("program-folder"),
        QStringLiteral("Programmordner mit der Einstellungsdatei"), QStringLiteral("ordner"));
    const QCommandLineOption pictureOption(QStringLiteral("picture"),
                                           QStringLiteral("Bild statt des eingestellten Bonbilds"),
                                           QStringLiteral("datei"));
    const QCommandLineOption slotOption(QStringLiteral("slot"),
                                        QStringLiteral("Bon: Taste 1 bis 36 (Vorgabe 1)"),
                                        QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption paperOption(QStringLiteral("paper"),
                                         QStringLiteral("Rollenbreite in mm (Vorgabe 80)"),
                                         QStringLiteral("mm"), QStringLiteral("80"));
    parser.addOptions({folderOption, pictureOption, slotOption, paperOption});
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    if (args.size() < 2 || (args[0] != u"voucher" && args[0] != u"receipt"))
        parser.showHelp(2);

    QString error;
    const auto settings = loadSettings(parser.value(folderOption), &error);
    if (!settings)
        return fail(error);
    const QString picturePath =
        parser.isSet(pictureOption) ? parser.value(pictureOption) : settings->pictureFile;
    const QImage picture = picturePath.isEmpty() ? QImage() : QImage(picturePath);
    if (!picturePath.isEmpty() && picture.isNull())
        std::fprintf(stderr, "Bild „%s“ nicht lesbar, die Fläche bleibt leer.\n",
                     qPrintable(picturePath));

    const PaperGeometry paper = RawQueue::paper(parser.value(paperOption) + QStringLiteral("mm"));
    RecordingPagePrinter printer(paper.printableWidth);
    const QDateTime now = QDateTime::currentDateTime();
    if (args[0] == u"voucher") {
        const int slot = parser.value(slotOption).toInt();
        if (slot < 1 || slot > ArticleTable::kSlots)
            return fail(QStringLiteral("Taste 1 bis 36 angeben."));
        const Article& article = settings->articles[slot];
        const qint64 number = qint64(Regional::toNumberOr0(settings->voucherNumber)) + 1;
        PrintVouchers(printer, settings->voucher, article.name, article.price, number, now.date(),
                      picture);
    } else {
        std::array<QString, ArticleTable::kSlots> quantities;
        quantities.fill(QStringLiteral("0"));
        QStringList order = args.mid(2);
        if (order.isEmpty())
            order = {QStringLiteral("1=3"), QStringLiteral("2=1")};
        for (const QString& item : order) {
            const QStringList parts = item.split(u'=');
            const int slot = parts.value(0).toInt();
            if (parts.size() != 2 || slot < 1 || slot > ArticleTable::kSlots)
                return fail(QStringLiteral("„%1“: Taste=Menge erwartet, z. B. 1=3.").arg(item));
            quantities[size_t(slot - 1)] = parts[1];
        }
        PrintReceipt(printer, quantities, settings->articles, picture, settings->voucher.rollWidth,
                     now);
    }
    if (!writeDocument(printer.documents().back(), paper, args[1], &error))
        return fail(error);
    std::printf("%s\n", qPrintable(args[1]));
    return 0;
}
