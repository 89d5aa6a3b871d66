// Turns captured ESC/POS raster jobs (as the private print session captures them for a
// raw queue) into PNG files, to look at what the receipt printer would print:
//
//     build/tests/printing/escpos_to_png job-7.data [more.data ...]   # writes job-7.png ...
//
// Each job is read as a printer reads it; bytes it would not understand are reported.
#include "printing/EscPosDecoder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: escpos_to_png JOB.data [JOB.data ...]\n");
        return 2;
    }
    int failures = 0;
    for (const QString& path : app.arguments().mid(1)) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(f.errorString()));
            ++failures;
            continue;
        }
        const DecodedEscPos job = decodeEscPos(f.readAll());
        const QFileInfo info(path);
        const QString png = info.dir().filePath(info.completeBaseName() + QStringLiteral(".png"));
        if (!job.error.isEmpty() || job.image.isNull() || !job.image.save(png)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(path),
                         qPrintable(job.error.isEmpty() ? QStringLiteral("no image") : job.error));
            ++failures;
            continue;
        }
        std::printf("%s: %d x %d dots, %d bands, %s%s-> %s\n", qPrintable(path), job.image.width(),
                    job.image.height(), job.bands, job.startsWithInitialise ? "ESC @ " : "",
                    job.endsWithCut ? "cut " : "", qPrintable(png));
    }
    return failures ? 1 : 0;
}
