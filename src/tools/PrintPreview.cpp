// tovi-print-preview: prints a voucher, a receipt, the report "Kassen-Auswertung" or a
// web order into a PDF file instead of on the printer, with the layout of a settings file
// (first-run values unless a program folder is named), so that anyone can look at them
// without a receipt printer.
//
//   tovi-print-preview voucher OUT.pdf [--program-folder DIR] [--picture FILE] [--slot N]
//   tovi-print-preview receipt OUT.pdf [--program-folder DIR] [--picture FILE] [N=QTY ...]
//   tovi-print-preview report OUT.pdf [--program-folder DIR] [N=COUNT ...]
//   tovi-print-preview order OUT.pdf [--program-folder DIR] [--picture FILE] [--order FILE]
//
// The receipt lists the given slots and quantities, by default 3 of slot 1 and 1 of
// slot 2; the report shows the stored counts, or the given ones with their takings; the
// order prints the lines of an order file, by default a sample. The settings file of DIR
// is read from a copy and never changed. An output file ending in .png gets the dots an
// ESC/POS printer on a raw queue prints instead, for an 80 mm roll or, with --paper 58, a
// 58 mm roll. Whatever a document puts off the paper is listed on the error output.
#include "base/os/TextFile.h"
#include "base/os/Windows1252.h"
#include "core/printers/DocumentPagePrinter.h"
#include "core/printers/PaperGeometry.h"
#include "core/printers/PdfPageRenderer.h"
#include "core/printers/RasterPageRenderer.h"
#include "core/printers/RawQueue.h"
#include "core/printing/PrintCashReport.h"
#include "core/printing/PrintOrder.h"
#include "core/printing/PrintReceipt.h"
#include "core/printing/PrintVouchers.h"
#include "core/sale/SalesEvaluation.h"
#include "core/settings/FirstRunSettings.h"
#include "core/settings/LoadSettings.h"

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

struct Settings
{
    RegisterSettings main;
};

// The settings of the program folder (read from a copy), or the first-run settings.
std::optional<Settings> loadSettings(const QString& programFolder, QString* error)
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
        RegisterSettings settings = LoadSettings(copy).settings;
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
        return Settings{settings};
    } catch (const std::exception& e) {
        *error = QString::fromLocal8Bit(e.what());
        return std::nullopt;
    }
}

// Slot and value of each "N=VALUE" argument.
std::optional<std::vector<std::pair<int, QString>>> slotValues(const QStringList& items,
                                                               QString* error)
{
    std::vector<std::pair<int, QString>> values;
    for (const QString& item : items) {
        const QStringList parts = item.split(u'=');
        const int slot = parts.value(0).toInt();
        if (parts.size() != 2 || slot < 1 || slot > ArticleTable::kSlots) {
            *error = QStringLiteral("„%1“: Taste=Menge erwartet, z. B. 1=3.").arg(item);
            return std::nullopt;
        }
        values.emplace_back(slot, parts[1]);
    }
    return values;
}

// The evaluation of the settings, with the given counts and the takings they make.
SalesEvaluation evaluation(RegisterSettings settings,
                           const std::vector<std::pair<int, QString>>& counts)
{
    if (!counts.empty()) {
        double takings = 0;
        for (int n = 1; n <= ArticleTable::kSlots; ++n)
            settings.articles[n].salesCounter = QStringLiteral("0");
        for (const auto& [slot, count] : counts) {
            Article& article = settings.articles[slot];
            article.salesCounter = count;
            takings +=
                article.salesCounter.number().value_or(0) * article.price.number().value_or(0);
        }
        settings.takingsText = QString::number(takings, 'f', 2).replace(u'.', u',');
    }
    return SalesEvaluation::of(settings);
}

// The lines of an order file, or a sample order.
std::optional<QStringList> orderLines(const QString& path, QString* error)
{
    if (path.isEmpty())
        return QStringList{QStringLiteral("Bestellung Nr. 47"),
                           QStringLiteral("Tisch/Name: Tisch 4"),
                           QStringLiteral("16.12.2026 18:42:07"),
                           QStringLiteral("2 x Bier  5,00 €"),
                           QStringLiteral("1 x Bratwurst im Brötchen  3,50 €"),
                           QStringLiteral("Summe: 8,50 €")};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("„%1“ lässt sich nicht lesen: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return TextFile::splitLines(Windows1252::decode(file.readAll()));
}

// A PDF, or for a .png file the printer raster.
// Keeps the one document drawn, for writing into a file instead of printing it.
class PreviewPagePrinter final : public DocumentPagePrinter
{
public:
    explicit PreviewPagePrinter(double printableWidth) : m_printableWidth(printableWidth) {}

    double printableWidth() const override { return m_printableWidth; }
    PrintJobResult endDocument(const QString& documentName) override
    {
        m_document = takeDocument(documentName);
        PrintJobResult result;
        result.ok = true;
        return result;
    }
    QString deviceName() const override { return QStringLiteral("Vorschau"); }
    PrintJobState jobState(int, const QString&) const override { return PrintJobState::Completed; }
    bool cancelJob(int, const QString&) const override { return false; }

    const PageDocument& document() const { return m_document; }

private:
    double m_printableWidth;
    PageDocument m_document;
};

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
        QStringLiteral("Druckt einen Bon, eine Quittung, die Kassen-Auswertung oder eine "
                       "Webbestellung in eine PDF-Datei."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("art"),
                                 QStringLiteral("voucher, receipt, report oder order"));
    parser.addPositionalArgument(
        QStringLiteral("ausgabe"),
        QStringLiteral("PDF-Datei, oder PNG: Druckbild eines ESC/POS-Druckers"));
    parser.addPositionalArgument(QStringLiteral("N=MENGE"),
                                 QStringLiteral("Quittung: Menge je Taste (Vorgabe 1=3 2=1); "
                                                "Auswertung: verkaufte Menge je Taste"));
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
    const QCommandLineOption orderOption(
        QStringLiteral("order"),
        QStringLiteral("Webbestellung: Bestelldatei (Vorgabe ein Beispiel)"),
        QStringLiteral("datei"));
    parser.addOptions({folderOption, pictureOption, slotOption, paperOption, orderOption});
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    const QStringList kinds{QStringLiteral("voucher"), QStringLiteral("receipt"),
                            QStringLiteral("report"), QStringLiteral("order")};
    if (args.size() < 2 || !kinds.contains(args[0]))
        parser.showHelp(2);

    QString error;
    const auto settings = loadSettings(parser.value(folderOption), &error);
    if (!settings)
        return fail(error);
    const QString picturePath =
        parser.isSet(pictureOption) ? parser.value(pictureOption) : settings->main.pictureFile;
    const QImage picture = picturePath.isEmpty() ? QImage() : QImage(picturePath);
    if (!picturePath.isEmpty() && picture.isNull())
        std::fprintf(stderr, "Bild „%s“ nicht lesbar, die Fläche bleibt leer.\n",
                     qPrintable(picturePath));

    const PaperGeometry paper = RawQueue::paper(parser.value(paperOption) + QStringLiteral("mm"));
    PreviewPagePrinter printer(paper.printableWidth);
    const QDateTime now = QDateTime::currentDateTime();
    const auto values = slotValues(args.mid(2), &error);
    if (!values)
        return fail(error);
    QStringList offPaper;
    if (args[0] == u"voucher") {
        const int slot = parser.value(slotOption).toInt();
        if (slot < 1 || slot > ArticleTable::kSlots)
            return fail(QStringLiteral("Taste 1 bis 36 angeben."));
        const Article& article = settings->main.articles[slot];
        const qint64 number = qint64(settings->main.voucherNumber.number().value_or(0)) + 1;
        PrintVouchers(printer, settings->main.voucher, article.name, article.price.text(), number,
                      now.date(), picture, &offPaper);
    } else if (args[0] == u"receipt") {
        std::array<QString, ArticleTable::kSlots> quantities;
        quantities.fill(QStringLiteral("0"));
        if (values->empty())
            quantities[0] = QStringLiteral("3"), quantities[1] = QStringLiteral("1");
        for (const auto& [slot, quantity] : *values)
            quantities[size_t(slot - 1)] = quantity;
        PrintReceipt(printer, quantities, settings->main.articles, picture,
                     settings->main.voucher.rollWidth, now, &offPaper);
    } else if (args[0] == u"report") {
        PrintCashReport(printer, evaluation(settings->main, *values),
                        ProgramInfo::forFolder(QCoreApplication::applicationDirPath()), now,
                        &offPaper);
    } else {
        const auto lines = orderLines(parser.value(orderOption), &error);
        if (!lines)
            return fail(error);
        PrintOrder::print(printer, *lines, picture, settings->main.voucher.rollWidth,
                          QStringLiteral("Vorschau"), false, &offPaper);
    }
    for (const QString& element : offPaper)
        std::fprintf(stderr, "Neben dem Papier: %s\n", qPrintable(element));
    if (!writeDocument(printer.document(), paper, args[1], &error))
        return fail(error);
    std::printf("%s\n", qPrintable(args[1]));
    return 0;
}
