#pragma once

#include "base/os/ProgramInfo.h"
#include "core/checkout/Checkout.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// The vouchers and receipts that did not print, kept on the disk beside the program until
// they are printed, so that neither a closed register nor a crash forgets guests' vouchers
// whose units are booked.
//
// File "Nachdruck.txt" in the program folder, Windows-1252, one document a line, each
// line ended by CR LF, fields separated by ";":
//
//     Bon;<voucher number>;<slot>;<price text>;<article name>;<PDF copy>[;<job id>;<job name>]
//     Quittung;<quantity of slot 1>,<slot 2>,...,<slot 36>;<PDF copy>[;<job id>;<job name>]
//     Auftrag;<job id>;<job name>;<a Bon or Quittung line>
//     Offen;<a Bon line>
//
// The job at the end of a Bon or Quittung line is one the print system created but did
// not confirm in time: before printing the document again, that job is asked whether it
// printed after all. An "Auftrag" line is a document the printer took whose job is still
// followed (it may yet be cancelled); it is not offered for printing, only followed again
// at the next start. An "Offen" line is a voucher written down before its unit was
// booked and printed; the register replaces it right after the print attempt, so one
// found at a start was cut off by a power cut: it becomes a Bon line when its unit was
// booked (its number is not above the stored voucher number), otherwise it is dropped.
// Older registers keep the lines they do not know (and Bon lines with a job) as
// unreadable and never print them.
//
// In the texts "%" is written as %25, ";" as %3B, CR as %0D and LF as %0A. <PDF copy> is
// the copy saved when the printer refused the document, or empty. Every change replaces
// the file atomically (as the settings file); an empty list removes it. Lines that cannot
// be read are kept as they are and never printed.
class UnprintedDocuments
{
public:
    explicit UnprintedDocuments(ProgramInfo program);

    static QString pathIn(const ProgramInfo& program);
    QString path() const { return pathIn(m_program); }
    // The folder where the printer keeps PDF copies ("Druckausgabe" beside the program).
    QString pdfFolder() const;

    // Reads the file (a missing file is an empty list). False, with a German `error`, when
    // it exists but cannot be read.
    bool load(QString* error);
    const std::vector<FailedPrint>& documents() const { return m_documents; }
    // The jobs still followed (see "Auftrag" above).
    const std::vector<WatchedPrint>& followed() const { return m_followed; }
    // Changes the followed jobs in memory; store() writes them with the documents.
    void setFollowed(std::vector<WatchedPrint> jobs) { m_followed = std::move(jobs); }
    int unreadableLines() const { return int(m_unreadable.size()); }
    // The vouchers of the sale being booked (see "Offen" above); store() writes them.
    const std::vector<FailedPrint>& toPrint() const { return m_toPrint; }
    void setToPrint(std::vector<FailedPrint> vouchers) { m_toPrint = std::move(vouchers); }
    // After a start: the vouchers a cut left "to print" join the documents when their unit
    // was booked (number up to `bookedVoucherNumber`), the others go. Returns those that
    // joined; the caller stores the list.
    std::vector<FailedPrint> settleToPrint(qint64 bookedVoucherNumber);

    // Makes `documents` the list and stores it. False, with a German `error`, when the
    // file could not be written (the list in memory is changed all the same).
    bool store(std::vector<FailedPrint> documents, QString* error);

    // Removes a PDF copy, but only one that lies in pdfFolder(): the path comes from a
    // file that anyone may edit.
    bool removeCopy(const QString& pdfPath) const;

    // The text form, for the file and its tests.
    static QByteArray encode(const std::vector<FailedPrint>& documents,
                             const QStringList& unreadable = {},
                             const std::vector<WatchedPrint>& followed = {},
                             const std::vector<FailedPrint>& toPrint = {});
    // The documents of a file; lines that are not readable go to `unreadable`, followed
    // jobs to `followed`, vouchers still to print to `toPrint` (when given).
    static std::vector<FailedPrint> decode(const QByteArray& bytes, QStringList* unreadable,
                                           std::vector<WatchedPrint>* followed = nullptr,
                                           std::vector<FailedPrint>* toPrint = nullptr);

private:
    ProgramInfo m_program;
    std::vector<FailedPrint> m_documents;
    std::vector<WatchedPrint> m_followed;
    std::vector<FailedPrint> m_toPrint;
    QStringList m_unreadable;
};
