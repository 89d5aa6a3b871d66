#pragma once

#include "base/settings/RegisterFile.h"
#include "core/sale/DayCloseReport.h"

#include <QString>
#include <optional>

class Clock;
struct ProgramInfo;
struct RegisterSettings;

// The day close of one register: the report of the sales period archived as
// "Abschluss_NNNN.csv" and ".pdf" in "Protokolle/Abschlüsse" (numbered 1, 2, 3 … and
// never overwritten), then the counter reset. The archive is on the disk (each file
// written under a temporary name, synced, renamed, the folder synced; the PDF before the
// CSV, so a CSV always has its PDF) before the reset is written, and the reset stores the
// close's number with it in one atomic write. So a power cut leaves either no close and
// the counters as they were, or the whole close; a close whose reset the cut prevented is
// finished at the next start (finishInterrupted()), while nothing has been sold since.
class DayClose
{
public:
    DayClose(RegisterFile settings, const Clock& clock);

    static QString folder(const ProgramInfo& program);
    static QString fileName(int number, const QString& extension); // Abschluss_0007.csv
    // The highest close number present in `folder` (CSV or PDF); 0 when none.
    static int highestNumber(const QString& folder);
    // Whether a counter, the takings or the sales count is not zero (or not a number).
    static bool hasSales(const RegisterSettings& settings);

    // The report of the period since the last close or reset, numbered as the next close.
    DayCloseReport prepare();
    // Writes PDF and CSV durably. False, with a German message, when either failed; then
    // no CSV of this number exists.
    bool archive(const DayCloseReport& report, QString* errorGerman);
    // The counter reset of an archived close, with the start of the next period.
    bool reset(const DayCloseReport& report, QString* errorGerman);

    enum class Interrupted {
        None,     // every close's reset is in the settings
        Finished, // the reset of the last close was missing and is done now
        Sold,     // missing, but units were sold since: counters left as they are
        Failed    // missing and could not be written
    };
    // Completes the reset of the newest close when a power cut came between its archive
    // and its reset. `message` says what happened (German) unless None.
    Interrupted finishInterrupted(QString* message);

    const QString& csvPath() const { return m_csvPath; }
    const QString& pdfPath() const { return m_pdfPath; }

private:
    // The end of the newest close when its reset is missing.
    std::optional<SalesPeriodMark> unresetCloseEnd(const RegisterSettings& settings, int* number);

    RegisterFile m_settings;
    const Clock& m_clock;
    QString m_csvPath;
    QString m_pdfPath;
};
